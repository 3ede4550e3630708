// Lexical routines: blanks, comments, words, keywords, indentation and the
// literals. A "#" wherever blanks may be skipped starts a comment up to the
// next line feed; a carriage return is a blank, so CR LF text reads as LF text.
#include "parser/lexer.h"

#include <cstdlib>
#include <cstring>

#include "parser/parser.h"
#include "runtime/memory.h"
#include "runtime/render.h"
#include "runtime/stack.h"

namespace {

constexpr int32_t STRING_PIECE_LIMIT = 65535;  // bytes kept of one literal or piece
constexpr int32_t NUMBER_TEXT_LIMIT = 63;      // bytes of a number literal that are converted

// Stops on the line feed without consuming it, so a comment does not hide the line break that ends
// an expression.
void skip_comment() {
    while (current_byte() != 0 && current_byte() != '\n') interp.cursor++;
}

// The bytes of one literal or interpolated piece; once it holds the limit,
// further bytes are read and dropped.
struct PieceText {
    TextBuilder bytes;
    void add(char c) {
        if (bytes.size < STRING_PIECE_LIMIT) bytes.append_char(c);
    }
    int32_t size() const { return static_cast<int32_t>(bytes.size); }
};

Node* lex_plain_string() {
    interp.cursor++;  // the opening quote
    PieceText text;
    bool ended_by_zero = false;  // "\0" ends the text; the rest is read and dropped
    // A zero arrives here only from the escape `\0`, since a real zero byte in the source ends the
    // loop below.
    auto add = [&](char c) {
        if (c == 0) ended_by_zero = true;
        if (!ended_by_zero) text.add(c);
    };
    for (;;) {
        unsigned char c = current_byte();
        // An unclosed string runs to the end of the text, line breaks included, and keeps what it
        // has gathered.
        if (c == 0) break;
        interp.cursor++;
        if (c == '"') break;
        if (c != '\\') {
            add(static_cast<char>(c));
            continue;
        }
        unsigned char e = current_byte();
        if (e == 0) {
            add('\\');
            break;
        }
        interp.cursor++;
        switch (e) {
        case '"': add('"'); break;
        case '\\': add('\\'); break;
        case 'n': add('\n'); break;
        case 'r': add('\r'); break;
        case 't': add('\t'); break;
        case '0': add(0); break;
        default:
            // An unknown escape keeps its backslash, so `\q` stays two bytes. Interpolated strings
            // differ here: they drop it.
            add('\\');
            add(static_cast<char>(e));
            break;
        }
    }
    return make_str_node(text.bytes.data, text.size());
}

// Pieces of an interpolated string are joined left to right with "+".
Node* join_piece(Node* result, Node* piece) {
    // The first piece stands alone. `$"a{x}b"` becomes `("a" + str(x)) + "b"`.
    if (!result) return piece;
    Node* join = new_node(NODE_BINARY);
    join->op = OP_ADD;
    join->left = result;
    join->right = piece;
    return join;
}

Node* lex_interpolated_string() {
    interp.cursor += 2;  // "$" and the quote
    Node* result = nullptr;
    PieceText pending;
    auto flush_pending = [&]() {
        // Empty text adds no node. Resetting the size lets the next piece reuse the builder and
        // gives it a fresh length limit.
        if (pending.size() > 0) result = join_piece(result, make_str_node(pending.bytes.data, pending.size()));
        pending.bytes.size = 0;
    };
    for (;;) {
        unsigned char c = current_byte();
        if (c == 0) break;
        interp.cursor++;
        if (c == '"') break;
        if (c == '\\') {
            unsigned char e = current_byte();
            if (e == 0) {
                pending.add('\\');
                break;
            }
            interp.cursor++;
            // Only `\n` is translated; any other escaped byte stands for itself. That is how `\{`
            // and `\"` put a brace or a quote in the text, and it makes `\t` a plain `t`.
            pending.add(e == 'n' ? '\n' : static_cast<char>(e));
        } else if (c == '{') {
            // The text before the brace must be joined first, or it would end up behind the value.
            flush_pending();
            Node* call = new_node(NODE_CALL);
            // The value is wrapped in a call to `str` because the pieces are joined with `+`,
            // which would add two bare numbers: 1 and 2 would give 3.
            call->name = intern_name("str", 3);
            // An empty `{}` stores a null argument, still counted as one.
            node_array_push(&call->args, 0, parse_expr());
            call->arg_count = 1;
            // No blanks need skipping after an expression, because parse_binary has already passed
            // them while looking for an operator. Without a closing brace, the following bytes are
            // read as string text.
            if (current_byte() == '}') interp.cursor++;
            resolve_call_builtin(call);
            result = join_piece(result, call);
        } else {
            pending.add(static_cast<char>(c));
        }
    }
    flush_pending();
    // `$""` yields an empty str node, since null would tell the caller that no literal was there.
    return result ? result : make_str_node("", 0);
}

}  // namespace

void skip_space() {
    while (is_blank(current_byte())) interp.cursor++;
    // One test is enough: a comment ends at a line feed or the end of text, and this function
    // crosses neither.
    if (current_byte() == '#') skip_comment();
}

void skip_whitespace() {
    for (;;) {
        unsigned char c = current_byte();
        if (is_white(c)) {
            interp.cursor++;
        } else if (c == '#') {
            skip_comment();
        } else {
            return;
        }
    }
}

bool expect_char(char c) {
    // The skipped blanks stay consumed even when the answer is false.
    skip_space();
    if (current_byte() != static_cast<unsigned char>(c)) return false;
    interp.cursor++;
    return true;
}

bool match_keyword(int32_t pos, const char* keyword) {
    int32_t i = 0;
    for (; keyword[i]; i++) {
        // The end of text differs from any keyword byte, so the comparison stops there and reads
        // no further.
        if (byte_at(pos + i) != static_cast<unsigned char>(keyword[i])) return false;
    }
    return !is_word_byte(byte_at(pos + i));
}

int32_t measure_indent(int32_t pos) {
    // Counted in 64 bits because a tab adds 4, so the width can outgrow the number of bytes. Two
    // tabs and a space measure 9.
    int64_t width = 0;
    for (;; pos++) {
        unsigned char c = byte_at(pos);
        if (c == ' ') width += 1;
        else if (c == '\t') width += 4;
        else break;
    }
    return width > INT32_MAX ? INT32_MAX : static_cast<int32_t>(width);
}

int32_t word_length(int32_t pos) {
    int32_t end = pos;
    while (is_word_byte(byte_at(end))) end++;
    return end - pos;
}

const Name* read_name() {
    int32_t start = interp.cursor;
    int32_t length = word_length(start);
    interp.cursor += length;
    return intern_name(interp.source + start, length);
}

Node* lex_number() {
    int32_t start = interp.cursor;
    while (is_digit(current_byte())) interp.cursor++;
    if (current_byte() == '.') {
        // Digits after the dot are optional, so `1.` is a whole literal. A second dot is left
        // alone: `1.2.3` stops in front of `.3`.
        interp.cursor++;
        while (is_digit(current_byte())) interp.cursor++;
    }
    if (current_byte() == 'e' || current_byte() == 'E') {
        // The exponent letter is consumed even without digits behind it; atof then ignores it, and
        // `3e` reads as 3.
        interp.cursor++;
        if (current_byte() == '+' || current_byte() == '-') interp.cursor++;
        while (is_digit(current_byte())) interp.cursor++;
    }
    char text[NUMBER_TEXT_LIMIT + 1];
    int32_t length = interp.cursor - start;
    // The cursor has already passed the whole literal; the cut only affects what is converted and
    // leaves room for the terminator.
    if (length > NUMBER_TEXT_LIMIT) length = NUMBER_TEXT_LIMIT;
    memcpy(text, interp.source + start, static_cast<size_t>(length));
    text[length] = 0;
    Node* n = new_node(NODE_NUM);
    n->number = atof(text);
    return n;
}

Node* lex_string() {
    // An interpolated string can hold an expression with another such string inside, so this
    // function can be re-entered at any depth.
    stack_check();
    if (current_byte() == '$' && next_byte() == '"') return lex_interpolated_string();
    skip_space();
    if (current_byte() != '"') return nullptr;
    return lex_plain_string();
}

Node* make_str_node(const char* bytes, int32_t length) {
    Node* n = new_node(NODE_STR);
    // The node refers to this copy, so the caller may reuse its buffer at once, as
    // lex_interpolated_string does between pieces.
    char* copy = dup_bytes_or_die(bytes, length);
    n->text = copy;
    n->text_length = length;
    n->literal = make_str(copy, length);
    return n;
}
