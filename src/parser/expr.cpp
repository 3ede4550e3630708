// Expressions: primaries with their prefix operators and suffix chains, and
// the binary operators by precedence climbing. An expression never crosses
// a line break, except between the elements of a list, the entries of an
// object and the arguments of a call.
#include <cstring>

#include "builtins/builtin.h"
#include "parser/lexer.h"
#include "parser/parser.h"
#include "runtime/memory.h"
#include "runtime/stack.h"

namespace {

constexpr int32_t OBJECT_KEY_LIMIT = 255;  // longer keys are cut

// Skips what may stand between two elements, entries or arguments: line
// breaks, comments and one optional comma.
void skip_separator() {
    skip_whitespace();
    skip_space();
    // Only one comma is taken. In `[1,,2]` the second comma reaches parse_primary, which returns
    // null, so the list ends with one item and the cursor stays on that comma.
    if (current_byte() == ',') interp.cursor++;
    skip_whitespace();
}

// `\`, an optional parameter list, an optional ":" or "=>", one expression.
Node* parse_function_literal() {
    interp.cursor++;
    Node* func = new_node(NODE_FUNC);
    skip_space();
    if (current_byte() == '(') {
        interp.cursor++;
        // parse_params stops in front of ")" without consuming it, so the bracket is taken here.
        parse_params(func);
        skip_space();
        if (current_byte() == ')') interp.cursor++;
    }
    skip_space();
    if (current_byte() == ':') interp.cursor++;
    else if (current_byte() == '=' && next_byte() == '>') interp.cursor += 2;
    // The body is null when no expression follows on the same line.
    func->body = parse_expr();
    return func;
}

Node* parse_list_literal() {
    interp.cursor++;
    Node* list = new_node(NODE_LIST);
    skip_whitespace();
    for (;;) {
        unsigned char c = current_byte();
        if (c == 0 || c == ']') break;
        Node* item = parse_primary();
        // A null item ends the loop before anything is stored, so the array holds no null entries.
        if (!item) break;
        // The push needs the count from before the append, because it both picks the slot and
        // decides when storage grows. The count is therefore raised only afterwards.
        node_array_push(&list->items, list->count, parse_binary(item, 1));
        list->count++;
        skip_separator();
    }
    expect_char(']');
    return list;
}

// One key of an object literal, or null when the literal ends instead: a
// quoted key without escapes, or a word of any word bytes. Both are cut
// after 255 bytes, leaving the cursor on the first byte not taken.
const Name* parse_object_key() {
    skip_space();
    if (current_byte() == '"') {
        interp.cursor++;
        int32_t start = interp.cursor;
        while (current_byte() != 0 && current_byte() != '"' && interp.cursor - start < OBJECT_KEY_LIMIT)
            interp.cursor++;
        int32_t length = interp.cursor - start;
        // A quoted key of exactly 255 bytes still finds its closing quote here. A longer one stops
        // on its 256th byte, and parsing goes on from there.
        if (current_byte() == '"') {
            interp.cursor++;
            if (length == 0) return nullptr;  // `""` ends the literal
        }
        return intern_name(interp.source + start, length);
    }
    int32_t length = word_length(interp.cursor);
    if (length == 0) return nullptr;
    if (length > OBJECT_KEY_LIMIT) length = OBJECT_KEY_LIMIT;
    const Name* key = intern_name(interp.source + interp.cursor, length);
    interp.cursor += length;
    return key;
}

Node* parse_object_literal() {
    interp.cursor++;
    Node* object = new_node(NODE_OBJECT);
    skip_whitespace();
    for (;;) {
        unsigned char c = current_byte();
        if (c == 0 || c == '}') break;
        const Name* key = parse_object_key();
        if (!key) break;
        skip_space();
        if (current_byte() == ':') interp.cursor++;
        Node* value = parse_expr();
        // Keys and values run in parallel: entry i of one belongs to entry i of the other. Both
        // pushes must see the same old count. The value may be null, as in `{a: }`, and is stored
        // all the same to keep the arrays aligned.
        name_array_push(&object->keys, object->count, key);
        node_array_push(&object->values, object->count, value);
        object->count++;
        skip_separator();
    }
    expect_char('}');
    return object;
}

Node* parse_call_arguments(Node* target) {
    Node* call = new_node(NODE_CALL);
    // Exactly one of name and callee is set, and resolve_call_builtin relies on that. Since
    // parentheses leave no node, `(f)(x)` also takes the plain-name path.
    if (target->kind == NODE_IDENT) call->name = target->name;
    else call->callee = target;
    skip_whitespace();
    for (;;) {
        unsigned char c = current_byte();
        if (c == 0 || c == ')') break;
        Node* arg = parse_primary();
        if (!arg) break;
        node_array_push(&call->args, call->arg_count, parse_binary(arg, 1));
        call->arg_count++;
        skip_separator();
    }
    skip_space();
    if (current_byte() == ')') interp.cursor++;
    // This has to follow the argument loop, because the builtin is looked up by argument count as
    // well as by name.
    resolve_call_builtin(call);
    return call;
}

Node* new_keyword_node(NodeKind kind, int32_t length) {
    interp.cursor += length;
    return new_node(kind);
}

// The operand rules of a primary, tried in order; `c` and `d` are the
// current byte and the one after it.
Node* parse_operand(unsigned char c, unsigned char d) {
    if (c == '$' && d == '"') return lex_string();
    if (c == '\\') return parse_function_literal();
    if (is_digit(c)) return lex_number();
    if (c == '"') return lex_string();
    if (c == '(') {
        interp.cursor++;
        Node* inner = parse_expr();
        expect_char(')');
        return inner;  // parentheses leave no node
    }
    if (c == '[') return parse_list_literal();
    if (c == '{') return parse_object_literal();
    int32_t at = interp.cursor;
    // The keywords are tried before names because each of them would also pass is_name_start.
    // match_keyword rejects a longer word, so `nilly` is still read as a name.
    if (match_keyword(at, "tru")) {
        Node* n = new_keyword_node(NODE_BOOL, 3);
        n->truth = 1;
        return n;
    }
    // new_node fills the node with zeros, so truth is already 0 here.
    if (match_keyword(at, "fls")) return new_keyword_node(NODE_BOOL, 3);
    if (match_keyword(at, "nil")) return new_keyword_node(NODE_NIL, 3);
    if (match_keyword(at, "if")) return parse_if();
    if (is_name_start(c)) {
        Node* n = new_node(NODE_IDENT);
        n->name = read_name();
        return n;
    }
    return nullptr;
}

// Call this only after binop_precedence has returned non-zero at the cursor; otherwise whatever
// byte stands there is consumed as an operator.
uint8_t read_operator() {
    int32_t at = interp.cursor;
    if (match_keyword(at, "or")) {
        interp.cursor += 2;
        return OP_OR;
    }
    if (match_keyword(at, "and")) {
        interp.cursor += 3;
        return OP_AND;
    }
    unsigned char c = byte_at(at);
    // The two-byte comparisons go first, or `<=` would be read as `<` with a stray `=` behind it.
    if (byte_at(at + 1) == '=') {
        uint8_t pair = c == '=' ? OP_EQ : c == '!' ? OP_NE : c == '<' ? OP_LE : c == '>' ? OP_GE : 0;
        if (pair) {
            interp.cursor += 2;
            return pair;
        }
    }
    interp.cursor++;
    // The one-byte operators use their own character as operator code, so `+` is returned directly
    // as OP_ADD.
    return c;
}

}  // namespace

Node* parse_expr() {
    Node* primary = parse_primary();
    // Level 1 is the lowest precedence, so the climb accepts every binary operator.
    return primary ? parse_binary(primary, 1) : nullptr;
}

Node* parse_primary() {
    // Nested lists, brackets, calls and prefix operators all recurse through this function, which
    // is why the stack is checked here.
    stack_check();
    skip_space();
    unsigned char c = current_byte();
    unsigned char d = c ? next_byte() : 0;
    if (c == '!' && d != '=') {
        interp.cursor++;
        Node* n = new_node(NODE_UNARY);
        n->op = OP_NOT;
        // The operand is a primary with its suffixes, not a whole expression, so `!a == b` means
        // `(!a) == b`.
        n->operand = parse_primary();
        return n;
    }
    if (c == '-' && d != '-' && d != '=') {
        interp.cursor++;
        Node* operand = parse_primary();
        // A minus before a number literal is folded into it, so -0 is
        // negative zero.
        if (operand && operand->kind == NODE_NUM) {
            operand->number = -operand->number;
            return operand;
        }
        // Any other operand becomes the subtraction `0 - operand`; the zero-filled NODE_NUM
        // supplies the 0. The minus binds tighter than binary operators, so `-a * b` is `(0 - a) *
        // b`.
        Node* n = new_node(NODE_BINARY);
        n->op = OP_SUB;
        n->left = new_node(NODE_NUM);
        n->right = operand;
        return n;
    }
    Node* operand = parse_operand(c, d);
    return operand ? parse_postfix(operand) : nullptr;
}

// Each suffix wraps the node built so far, so the last suffix is the root: `a.b[0]` is an index
// whose target is the field `b` of `a`. Blanks before a suffix are allowed, which makes `[a (b)]`
// a list of one call, but a line break ends the chain.
Node* parse_postfix(Node* node) {
    stack_check();
    for (;;) {
        skip_space();
        unsigned char c = current_byte();
        if (c == '.' && is_name_start(next_byte())) {
            interp.cursor++;
            Node* field = new_node(NODE_FIELD);
            field->target = node;
            field->field = read_name();
            node = field;
        } else if (c == '[') {
            interp.cursor++;
            Node* index = new_node(NODE_INDEX);
            index->target = node;
            // The key is null when the brackets are empty.
            index->key = parse_expr();
            skip_space();
            if (current_byte() == ']') interp.cursor++;
            node = index;
        } else if (c == '(') {
            interp.cursor++;
            node = parse_call_arguments(node);
        } else {
            return node;
        }
    }
}

// Only looks at the text and leaves the cursor alone. Higher numbers bind tighter, and 0 means no
// operator: a lone `=` or `!` gives 0, so an expression stops in front of it.
int32_t binop_precedence(int32_t at) {
    if (match_keyword(at, "or")) return 1;
    if (match_keyword(at, "and")) return 2;
    unsigned char c = byte_at(at);
    if ((c == '=' || c == '!' || c == '<' || c == '>') && byte_at(at + 1) == '=') return 3;
    switch (c) {
    case '%':
    case '*':
    case '/': return 5;
    case '+':
    case '-': return 4;
    case '<':
    case '>': return 3;
    default: return 0;
    }
}

// Extends left with operators of at least min_prec. Equal levels group to the left: in `10 - 4 -
// 3` the second minus is not above the first, so `10 - 4` becomes the new left and the result is
// 3.
Node* parse_binary(Node* left, int32_t min_prec) {
    stack_check();
    for (;;) {
        skip_space();
        int32_t prec = binop_precedence(interp.cursor);
        if (prec < min_prec || prec == 0) return left;
        uint8_t op = read_operator();
        Node* right = parse_primary();
        if (!right) return left;  // the operator stays consumed
        skip_space();
        int32_t next = binop_precedence(interp.cursor);
        // Tighter operators claim the right operand first: `1 + 2 * 3` has next 5 above prec 4, so
        // right becomes `2 * 3`. One pass may not be enough. In `a or b * c + d` the first pass
        // builds `b * c` at level 5, and the second adds `+ d` at level 4, still above 1.
        while (next > prec) {
            right = parse_binary(right, next);
            skip_space();
            next = binop_precedence(interp.cursor);
        }
        Node* n = new_node(NODE_BINARY);
        n->op = op;
        n->left = left;
        n->right = right;
        left = n;
    }
}

void parse_params(Node* func) {
    for (;;) {
        skip_space();
        unsigned char c = current_byte();
        // Any word byte may start a parameter, a digit included. This test also guarantees that
        // read_name consumes at least one byte, so the loop ends.
        if (c == 0 || c == ')' || !is_word_byte(c)) return;
        name_array_push(&func->params, func->param_count, read_name());
        func->param_count++;
        skip_space();
        // The comma is optional, so `(a b)` declares two parameters.
        if (current_byte() == ',') interp.cursor++;
    }
}

void resolve_call_builtin(Node* call) {
    if (call->name) {
        call->builtin = find_builtin(call->name->text, call->name->length, call->arg_count);
        return;
    }
    // A call through a field chain that starts at a plain name is offered to
    // the builtins under its dotted name, as `txt.sub`.
    int64_t length = 0;
    // The callee is the last field and targets lead back to the first name, so this walk meets the
    // parts in reverse. Each field counts one extra byte for its dot: `txt.sub` gives 3 + 1, then
    // 3 for `txt`, 7 in all.
    const Node* bottom = call->callee;
    while (bottom && bottom->kind == NODE_FIELD) {
        length += bottom->field->length + 1;
        bottom = bottom->target;
    }
    // A chain that rests on anything but a name, such as `f().x(1)`, has no dotted name and keeps
    // a null builtin.
    if (!bottom || bottom->kind != NODE_IDENT || bottom == call->callee) return;
    length += bottom->name->length;
    // Names have no length limit, so the sum is kept in 64 bits and checked before it is narrowed
    // for find_builtin.
    if (length > INT32_MAX) return;
    TempBuffer dotted(static_cast<uint64_t>(length));
    int64_t end = length;
    // Fills the buffer from its end, matching the reverse order of the chain. For `txt.sub`, `sub`
    // goes to offset 4 and the dot to 3, which leaves 0 to 2 for `txt`.
    for (const Node* f = call->callee; f->kind == NODE_FIELD; f = f->target) {
        end -= f->field->length;
        memcpy(dotted.data + end, f->field->text, static_cast<size_t>(f->field->length));
        dotted.data[--end] = '.';
    }
    memcpy(dotted.data, bottom->name->text, static_cast<size_t>(bottom->name->length));
    call->builtin = find_builtin(dotted.data, static_cast<int32_t>(length), call->arg_count);
}
