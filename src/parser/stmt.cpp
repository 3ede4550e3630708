// Statements and indentation: the top-level loop, statements, indented
// bodies and the conditional with its arms. A body holds every following
// line indented at least as deeply as its own first line; text that starts
// no statement is stepped over one byte at a time.
#include <cstring>

#include "parser/lexer.h"
#include "parser/parser.h"
#include "runtime/memory.h"
#include "runtime/stack.h"

namespace {

// Look-ahead results that depend only on a position in the text being
// parsed. Nested bodies and nested conditionals repeat the same look-ahead
// from the same place, and a failed definition test may scan far ahead, so
// these keep the parse linear in the size of the text.
struct LookAhead {
    const char* source = nullptr;  // the text these results belong to
    // parse_block: from a pass's start, past its blank lines.
    int32_t blank_from = -1;
    int32_t blank_to = 0;
    int32_t blank_indent = 0;
    bool blank_reached_end = false;
    // parse_if: from the end of an arm, past the white space before the next "|".
    int32_t arm_from = -1;
    int32_t arm_to = 0;
    // The definition test: each "(" and the position of its matching ")",
    // made once a scan turns out long.
    bool parens_built = false;
    int32_t paren_count = 0;
    int32_t* opens = nullptr;
    int32_t* closes = nullptr;  // -1 when the "(" is never closed
};

LookAhead look_ahead;

void forget_look_ahead() {
    heap_free(look_ahead.opens);
    heap_free(look_ahead.closes);
    look_ahead = LookAhead{};
}

// Drops results that belong to another text.
void check_look_ahead_source() {
    if (look_ahead.source == interp.source) return;
    forget_look_ahead();
    look_ahead.source = interp.source;
}

constexpr int32_t SHORT_SCAN = 4096;  // bytes a definition test scans before using the table

void build_paren_table() {
    look_ahead.parens_built = true;
    int32_t count = 0;
    int32_t end = 0;
    for (; byte_at(end); end++)
        if (byte_at(end) == '(') count++;
    look_ahead.paren_count = count;
    look_ahead.opens = static_cast<int32_t*>(heap_alloc_or_die(sizeof(int32_t) * static_cast<uint64_t>(count)));
    look_ahead.closes = static_cast<int32_t*>(heap_alloc_or_die(sizeof(int32_t) * static_cast<uint64_t>(count)));
    TempBuffer pending_buffer(sizeof(int32_t) * static_cast<uint64_t>(count));
    int32_t* pending = reinterpret_cast<int32_t*>(pending_buffer.data);
    int32_t depth = 0;
    int32_t k = 0;
    for (int32_t p = 0; p < end; p++) {
        unsigned char c = byte_at(p);
        if (c == '(') {
            look_ahead.opens[k] = p;
            look_ahead.closes[k] = -1;
            pending[depth++] = k++;
        } else if (c == ')' && depth > 0) {
            look_ahead.closes[pending[--depth]] = p;
        }
    }
}

// The position just after the ")" that closes the "(" in front of `from`,
// or -1 when the text ends first. Only parentheses count.
int32_t matching_paren_end(int32_t from) {
    check_look_ahead_source();
    if (!look_ahead.parens_built) {
        int32_t depth = 1;
        for (int32_t p = from; p - from < SHORT_SCAN; p++) {
            unsigned char c = byte_at(p);
            if (c == 0) return -1;
            if (c == '(') depth++;
            else if (c == ')' && --depth == 0) return p + 1;
        }
        build_paren_table();
    }
    int32_t low = 0;
    int32_t high = look_ahead.paren_count;
    while (low < high) {
        int32_t mid = low + (high - low) / 2;
        if (look_ahead.opens[mid] < from - 1) low = mid + 1;
        else high = mid;
    }
    int32_t close = look_ahead.closes[low];
    return close < 0 ? -1 : close + 1;
}

// Starting just after a "(": does "=" (not "==") follow its matching ")",
// past blanks and a comment? Consumes nothing.
bool is_definition(int32_t from) {
    int32_t p = matching_paren_end(from);
    if (p < 0) return false;
    while (is_blank(byte_at(p))) p++;
    // A comment here runs to the end of the line, so no "=" can follow it.
    return byte_at(p) == '=' && byte_at(p + 1) != '=';
}

// Skips the blank and comment-only lines at the start of a pass of
// parse_block (a lone carriage return ends a line here). Leaves the cursor
// at the start of the first other line and sets its indentation; false when
// the text ends first.
bool skip_blank_lines(int32_t* indent) {
    check_look_ahead_source();
    int32_t from = interp.cursor;
    if (look_ahead.blank_from != from) {
        int32_t line = from;
        bool reached_end = false;
        for (;;) {
            int32_t p = line;
            while (byte_at(p) == ' ' || byte_at(p) == '\t') p++;
            if (byte_at(p) == '#')
                while (byte_at(p) != 0 && byte_at(p) != '\n') p++;
            if (byte_at(p) != '\n' && byte_at(p) != '\r') break;
            line = p + 1;
            if (byte_at(line) == 0) {
                reached_end = true;
                break;
            }
        }
        look_ahead.blank_from = from;
        look_ahead.blank_to = line;
        look_ahead.blank_indent = reached_end ? 0 : measure_indent(line);
        look_ahead.blank_reached_end = reached_end;
    }
    interp.cursor = look_ahead.blank_to;
    *indent = look_ahead.blank_indent;
    return !look_ahead.blank_reached_end;
}

// skip_whitespace in front of a possible "|" arm.
void skip_to_arm() {
    check_look_ahead_source();
    int32_t from = interp.cursor;
    if (look_ahead.arm_from != from) {
        skip_whitespace();
        look_ahead.arm_from = from;
        look_ahead.arm_to = interp.cursor;
    }
    interp.cursor = look_ahead.arm_to;
}

Node* new_assign(const Name* name, Node* value) {
    Node* n = new_node(NODE_ASSIGN);
    n->name = name;
    n->value = value;
    return n;
}

const Name* intern_word(int32_t start, int32_t length) { return intern_name(interp.source + start, length); }

// A header's optional ":" and the body after it.
Node* parse_colon_body() {
    skip_space();
    if (current_byte() == ':') interp.cursor++;
    return parse_body();
}

Node* parse_use() {
    interp.cursor += 3;
    skip_space();
    Node* use = new_node(NODE_USE);
    if (is_letter(current_byte())) {
        int32_t start = interp.cursor;
        int32_t length = word_length(start);
        interp.cursor += length;
        use->module = dup_bytes_or_die(interp.source + start, length);
        use->text_length = length;
        return use;
    }
    Node* literal = lex_string();
    // An interpolated literal with embedded expressions yields a tree, not a
    // text; like a missing operand it gives a nil statement.
    if (!literal || literal->kind != NODE_STR) return new_node(NODE_NIL);
    use->module = literal->text;
    use->text_length = literal->text_length;
    return use;
}

Node* parse_return() {
    interp.cursor += 3;
    skip_space();
    Node* n = new_node(NODE_RETURN);
    unsigned char c = current_byte();
    n->value = (c == '\n' || c == 0) ? new_node(NODE_NIL) : parse_expr();
    return n;
}

Node* parse_while() {
    interp.cursor += 3;
    Node* n = new_node(NODE_WHILE);
    n->cond = parse_expr();
    n->body = parse_colon_body();
    return n;
}

Node* parse_foreach() {
    interp.cursor += 3;
    skip_space();
    Node* n = new_node(NODE_FOREACH);
    n->var = read_name();  // no word gives the empty name
    n->iterable = parse_expr();
    n->body = parse_colon_body();
    return n;
}

// W(params) = body, or W.F(params) = body when `field` is set; the cursor
// is on the "(".
Node* parse_definition(const Name* name, const Name* field) {
    interp.cursor++;
    Node* func = new_node(NODE_FUNC);
    parse_params(func);
    expect_char(')');
    skip_space();
    if (current_byte() == '=') interp.cursor++;
    func->body = parse_body();
    if (!field) return new_assign(name, func);
    Node* n = new_node(NODE_FIELD_ASSIGN);
    n->target = new_node(NODE_IDENT);
    n->target->name = name;
    n->field = field;
    n->value = func;
    return n;
}

// The statement forms that start with a word W at `start`: definitions,
// assignments and compound assignments. Null when W starts an expression
// statement instead (the caller goes back to `start`).
Node* parse_word_statement(int32_t start) {
    int32_t length = word_length(start);
    interp.cursor = start + length;
    skip_space();
    unsigned char q = current_byte();
    if (q == '.') {
        interp.cursor++;
        int32_t field_start = interp.cursor;
        int32_t field_length = word_length(field_start);
        interp.cursor += field_length;
        skip_space();
        if (field_length > 0 && current_byte() == '(' && is_definition(interp.cursor + 1))
            return parse_definition(intern_word(start, length), intern_word(field_start, field_length));
        return nullptr;
    }
    if (q == '(') {
        if (is_definition(interp.cursor + 1)) return parse_definition(intern_word(start, length), nullptr);
        return nullptr;
    }
    if ((q == '+' || q == '-') && next_byte() == '=') {
        interp.cursor += 2;
        const Name* name = intern_word(start, length);
        Node* sum = new_node(NODE_BINARY);
        sum->op = q;
        sum->left = new_node(NODE_IDENT);
        sum->left->name = name;
        sum->right = parse_expr();
        return new_assign(name, sum);
    }
    if (q == '=' && next_byte() != '=') {
        interp.cursor++;
        const Name* name = intern_word(start, length);
        return new_assign(name, parse_expr());
    }
    return nullptr;
}

// An expression, or a field or index assignment when "=" follows an
// expression that ends in a field or an index.
Node* parse_expression_statement() {
    Node* e = parse_primary();
    if (!e) return nullptr;
    e = parse_binary(e, 1);
    skip_space();
    bool is_place = e->kind == NODE_INDEX || e->kind == NODE_FIELD;
    if (!is_place || current_byte() != '=' || next_byte() == '=') return e;
    interp.cursor++;
    Node* n = new_node(e->kind == NODE_INDEX ? NODE_INDEX_ASSIGN : NODE_FIELD_ASSIGN);
    n->target = e->target;
    if (e->kind == NODE_INDEX) n->key = e->key;
    else n->field = e->field;
    n->value = parse_expr();
    return n;
}

// The first arm's body of an `if`: like parse_body, but a same-line body may
// also be `name = expr`, and an empty body leaves the cursor on the line feed.
Node* parse_then_body() {
    unsigned char c = current_byte();
    if (c == '\n') {
        int32_t indent = measure_indent(interp.cursor + 1);
        if (indent == 0) return new_node(NODE_NIL);
        interp.cursor++;
        return parse_block(indent);
    }
    if (is_name_start(c)) {
        int32_t start = interp.cursor;
        int32_t length = word_length(start);
        interp.cursor += length;
        skip_space();
        if (current_byte() == '=' && next_byte() != '=') {
            interp.cursor++;
            const Name* name = intern_word(start, length);
            return new_assign(name, parse_expr());
        }
        interp.cursor = start;
    }
    return parse_expr();
}

void append_statement(Node* block, Node* stmt) {
    node_array_push(&block->stmts, block->count, stmt);
    block->count++;
}

}  // namespace

Node* parse_program() {
    // A text parsed from inside another parse keeps the outer results.
    LookAhead saved = look_ahead;
    look_ahead = LookAhead{};
    look_ahead.source = interp.source;
    Node* block = new_node(NODE_BLOCK);
    for (;;) {
        skip_whitespace();
        if (current_byte() == 0) break;
        if (Node* stmt = parse_statement()) {
            append_statement(block, stmt);
            skip_space();
            if (current_byte() == '\n') interp.cursor++;
        } else if (current_byte() != 0) {
            interp.cursor++;
        }
    }
    forget_look_ahead();
    look_ahead = saved;
    return block;
}

Node* parse_statement() {
    stack_check();
    skip_space();
    if (current_byte() == 0) return nullptr;
    int32_t start = interp.cursor;
    if (match_keyword(start, "use")) return parse_use();
    if (match_keyword(start, "ret")) return parse_return();
    if (match_keyword(start, "brk")) {
        interp.cursor += 3;
        return new_node(NODE_BREAK);
    }
    if (match_keyword(start, "cnt")) {
        interp.cursor += 3;
        return new_node(NODE_CONTINUE);
    }
    if (match_keyword(start, "whl")) return parse_while();
    if (match_keyword(start, "lop")) return parse_foreach();
    if (match_keyword(start, "if")) return parse_if();
    if (is_name_start(current_byte())) {
        if (Node* stmt = parse_word_statement(start)) return stmt;
        interp.cursor = start;
    }
    return parse_expression_statement();
}

Node* parse_block(int32_t min_indent) {
    stack_check();
    Node* block = new_node(NODE_BLOCK);
    if (current_byte() == 0) return block;
    for (;;) {
        int32_t pass_start = interp.cursor;
        int32_t indent = 0;
        if (!skip_blank_lines(&indent)) return block;
        if (indent < min_indent) {
            // The blank lines in front of the enclosing level's next line
            // are left to that level.
            interp.cursor = pass_start;
            return block;
        }
        skip_space();
        if (current_byte() == 0) return block;
        if (Node* stmt = parse_statement()) append_statement(block, stmt);
        else if (current_byte() != 0) interp.cursor++;
        if (current_byte() == 0) return block;
    }
}

Node* parse_body() {
    skip_space();
    if (current_byte() == '\n') {
        interp.cursor++;
        int32_t indent = measure_indent(interp.cursor);
        if (indent > 0) return parse_block(indent);
        return new_node(NODE_NIL);
    }
    return parse_expr();
}

Node* parse_if() {
    stack_check();
    skip_space();
    if (!match_keyword(interp.cursor, "if")) return nullptr;
    interp.cursor += 2;
    Node* n = new_node(NODE_IF);
    n->cond = parse_expr();
    skip_space();
    if (current_byte() == ':') interp.cursor++;
    skip_space();
    n->then_body = parse_then_body();
    for (;;) {
        int32_t arm_start = interp.cursor;
        skip_to_arm();
        if (current_byte() != '|') {
            interp.cursor = arm_start;
            return n;
        }
        interp.cursor++;
        skip_space();
        if (!match_keyword(interp.cursor, "if")) {
            n->else_body = parse_body();  // the final arm looks for no ":"
            return n;
        }
        interp.cursor += 2;
        Node* cond = parse_expr();
        node_array_push(&n->elif_conds, n->elif_count, cond);
        node_array_push(&n->elif_bodies, n->elif_count, parse_colon_body());
        n->elif_count++;
    }
}
