// Lexical layer of the parser: byte classes, blanks and comments, words and
// keywords, number and string literals. Every routine reads interp.source at
// interp.cursor and moves the cursor past what it consumes; the text ends at
// its first zero byte, and nothing ever looks past that byte.
#pragma once

#include <cstdint>

#include "driver/interp.h"
#include "parser/node.h"
#include "runtime/name.h"

// ---- byte classes (plain ASCII; bytes 128 to 255 belong to none) ----
namespace byte_class {
constexpr uint8_t BLANK = 1;   // tab, carriage return, space
constexpr uint8_t WHITE = 2;   // 9 to 13 and space
constexpr uint8_t LETTER = 4;  // A-Z, a-z
constexpr uint8_t DIGIT = 8;   // 0-9
constexpr uint8_t WORD = 16;   // letter, digit, underscore

struct Table {
    uint8_t of[256];
};

constexpr Table make_table() {
    Table t{};
    for (int c = 0; c < 256; c++) {
        uint8_t k = 0;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) k |= LETTER | WORD;
        if (c >= '0' && c <= '9') k |= DIGIT | WORD;
        if (c == '_') k |= WORD;
        if ((c >= 9 && c <= 13) || c == ' ') k |= WHITE;
        if (c == '\t' || c == '\r' || c == ' ') k |= BLANK;
        t.of[c] = k;
    }
    return t;
}

inline constexpr Table TABLE = make_table();
}  // namespace byte_class

inline bool is_blank(unsigned char c) { return byte_class::TABLE.of[c] & byte_class::BLANK; }
inline bool is_white(unsigned char c) { return byte_class::TABLE.of[c] & byte_class::WHITE; }
inline bool is_letter(unsigned char c) { return byte_class::TABLE.of[c] & byte_class::LETTER; }
inline bool is_digit(unsigned char c) { return byte_class::TABLE.of[c] & byte_class::DIGIT; }
inline bool is_word_byte(unsigned char c) { return byte_class::TABLE.of[c] & byte_class::WORD; }
// The first byte of a name in an expression or of a statement's first word.
inline bool is_name_start(unsigned char c) { return is_letter(c) || c == '_'; }

// ---- reading the source ----
inline unsigned char byte_at(int32_t pos) { return static_cast<unsigned char>(interp.source[pos]); }
inline unsigned char current_byte() { return byte_at(interp.cursor); }
// The byte after the current one; only valid while the current one is not
// the end of text.
inline unsigned char next_byte() { return byte_at(interp.cursor + 1); }

// Skips blanks and one comment; stops at a line break, the end of text or
// any other byte.
void skip_space();
// Skips white space (line breaks included) and comments.
void skip_whitespace();
// skip_space, then consumes `c` if it is next.
bool expect_char(char c);
// True when `keyword` stands at `pos` and no word byte follows it.
bool match_keyword(int32_t pos, const char* keyword);
// Width of the run of spaces (1 each) and tabs (4 each) at `pos`.
int32_t measure_indent(int32_t pos);

// Length of the run of word bytes at `pos`.
int32_t word_length(int32_t pos);
// Consumes the run of word bytes at the cursor (possibly empty) and returns
// it interned. Names are kept whole whatever their length.
const Name* read_name();

// A number literal at the cursor, which is on a digit.
Node* lex_number();
// A string literal at the cursor: interpolated when the cursor is on "$"
// and a double quote follows at once, plain otherwise (blanks skipped
// first). Null when no literal starts there.
Node* lex_string();

// A NODE_STR holding a permanent terminated copy of the bytes and the str
// value the evaluator hands out for it.
Node* make_str_node(const char* bytes, int32_t length);
