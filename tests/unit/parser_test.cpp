// Parser tests: each source text is parsed as a whole program and its tree
// printed in a compact S-expression notation:
//   absent reference _      nil literal nil     number 1.5, -0, inf
//   string "a\tb"           name x              list [a b]
//   object {key:value "b c":2}  (keys that are not plain words are quoted)
//   (op left right) with op or and == != < > <= >= + - * / %, (! x)
//   (call f args...) for a call by plain name, (apply callee args...) otherwise
//   (. target field)  ([] target key)  (= name value)  (.= target field value)
//   ([]= target key value)  (fn (params...) body)  (block stmts...)
//   (if cond then (elif cond body)... (else body))  (whl cond body)
//   (lop var iterable body) with "" for no variable  (use "module")
//   brk  cnt  (ret value)
// The statements of the program are separated by "; ".
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "builtins/builtin.h"
#include "driver/interp.h"
#include "parser/parser.h"

namespace {

// Checks the parser by comparing printed trees: parse_text runs parse_program on the shared
// interp, print_program turns the statements into text, and expect_trees compares that with the
// expected text of each table row. A mismatch therefore shows the source along with both trees.
// The tests at the end read node fields directly, for facts the notation hides, such as null
// arrays, interned pointers, kept lengths and resolved builtins. Printing is recursive, so these
// sources stay shallow.
struct Case {
    const char* source;
    const char* tree;
};

// Spells a binary operator the way the expected trees do. A code outside the list gives "?", which
// no row expects, so it shows up as a mismatch.
const char* op_text(uint8_t op) {
    switch (op) {
    case OP_OR: return "or";
    case OP_AND: return "and";
    case OP_EQ: return "==";
    case OP_NE: return "!=";
    case OP_LE: return "<=";
    case OP_GE: return ">=";
    case OP_LT: return "<";
    case OP_GT: return ">";
    case OP_ADD: return "+";
    case OP_SUB: return "-";
    case OP_MUL: return "*";
    case OP_DIV: return "/";
    case OP_MOD: return "%";
    default: return "?";
    }
}

// Goes by the length and not by a terminator, and escapes quotes, backslashes and bytes outside 32
// to 126, so differing texts print differently and stay on one line. Byte 1, for example, prints
// as \x01.
void print_quoted(std::string& out, const char* text, int32_t length) {
    out += '"';
    for (int32_t i = 0; i < length; i++) {
        // Without the cast a byte such as 0x80 could be negative and would print as ffffff80
        // instead of 80.
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 32 || c >= 127) {
                // The longest result is a backslash, x, two digits and the closing zero: 5 bytes
                // of the 8.
                char hex[8];
                snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// Decides whether a name prints bare. A leading digit is fine, so the key 1 prints as 1, while the
// empty name is not plain and prints as a pair of quotes.
bool is_plain_word(const Name* name) {
    if (name->length == 0) return false;
    for (int32_t i = 0; i < name->length; i++) {
        char c = name->text[i];
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    }
    return true;
}

// A null name prints differently from the `_` of an absent node, so a missing name cannot pass for
// a missing expression.
void print_name(std::string& out, const Name* name) {
    if (!name) out += "<null>";
    else if (is_plain_word(name)) out.append(name->text, static_cast<size_t>(name->length));
    else print_quoted(out, name->text, name->length);
}

// Declared ahead because print_args and print_node call each other.
void print_node(std::string& out, const Node* n);

// The blank goes before each item, so an empty array adds nothing and f() prints as (call f).
void print_args(std::string& out, Node* const* items, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        out += ' ';
        print_node(out, items[i]);
    }
}

void print_node(std::string& out, const Node* n) {
    // Absent references are printed rather than skipped, so a tree shows where the parser found
    // nothing: `x = ` gives (= x _).
    if (!n) {
        out += '_';
        return;
    }
    switch (n->kind) {
    case NODE_NUM: {
        char buffer[64];
        double x = n->number;
        // Negative zero equals zero, so only the sign bit tells it apart; without this branch it
        // would print as 0.
        if (x == 0 && std::signbit(x)) {
            out += "-0";
        } else if (std::fabs(x) < 1e15 && x == std::trunc(x)) {
            // Whole values below 1e15 fit a long long exactly and print as plain digits. to_chars
            // picks the shorter form and would write 100000 as 1e+05.
            out += std::to_string(static_cast<long long>(x));
        } else {
            // Gives the shortest digits that read back as the same double. The buffer is not
            // terminated, so the end comes from result.ptr. Infinity fails the bound above and
            // arrives here.
            auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
            out.append(buffer, result.ptr);
        }
        break;
    }
    case NODE_STR: print_quoted(out, n->text, n->text_length); break;
    case NODE_BOOL: out += n->truth ? "tru" : "fls"; break;
    case NODE_NIL: out += "nil"; break;
    case NODE_IDENT: print_name(out, n->name); break;
    case NODE_LIST:
        out += '[';
        for (int32_t i = 0; i < n->count; i++) {
            if (i) out += ' ';
            print_node(out, n->items[i]);
        }
        out += ']';
        break;
    case NODE_OBJECT:
        out += '{';
        for (int32_t i = 0; i < n->count; i++) {
            if (i) out += ' ';
            print_name(out, n->keys[i]);
            out += ':';
            print_node(out, n->values[i]);
        }
        out += '}';
        break;
    case NODE_BINARY:
        out += '(';
        out += op_text(n->op);
        out += ' ';
        print_node(out, n->left);
        out += ' ';
        print_node(out, n->right);
        out += ')';
        break;
    case NODE_UNARY:
        out += "(! ";
        print_node(out, n->operand);
        out += ')';
        break;
    case NODE_CALL:
        // A call node has either a name or a callee. The dotted call a.b(1) counts as a callee, so
        // it prints as (apply (. a b) 1).
        if (n->name) {
            out += "(call ";
            print_name(out, n->name);
        } else {
            out += "(apply ";
            print_node(out, n->callee);
        }
        print_args(out, n->args, n->arg_count);
        out += ')';
        break;
    case NODE_IF:
        out += "(if ";
        print_node(out, n->cond);
        out += ' ';
        print_node(out, n->then_body);
        for (int32_t i = 0; i < n->elif_count; i++) {
            out += " (elif ";
            print_node(out, n->elif_conds[i]);
            out += ' ';
            print_node(out, n->elif_bodies[i]);
            out += ')';
        }
        // A missing else is left out of the text, whereas a missing then body prints as `_`, so
        // the two cannot be confused.
        if (n->else_body) {
            out += " (else ";
            print_node(out, n->else_body);
            out += ')';
        }
        out += ')';
        break;
    case NODE_WHILE:
        out += "(whl ";
        print_node(out, n->cond);
        out += ' ';
        print_node(out, n->body);
        out += ')';
        break;
    case NODE_FOREACH:
        out += "(lop ";
        // The empty name stands for a loop without a variable; a null var goes on to print_name
        // and shows as a null name.
        if (n->var && n->var->length == 0) out += "\"\"";
        else print_name(out, n->var);
        out += ' ';
        print_node(out, n->iterable);
        out += ' ';
        print_node(out, n->body);
        out += ')';
        break;
    case NODE_ASSIGN:
        out += "(= ";
        print_name(out, n->name);
        out += ' ';
        print_node(out, n->value);
        out += ')';
        break;
    case NODE_FIELD_ASSIGN:
        out += "(.= ";
        print_node(out, n->target);
        out += ' ';
        print_name(out, n->field);
        out += ' ';
        print_node(out, n->value);
        out += ')';
        break;
    case NODE_INDEX_ASSIGN:
        out += "([]= ";
        print_node(out, n->target);
        out += ' ';
        print_node(out, n->key);
        out += ' ';
        print_node(out, n->value);
        out += ')';
        break;
    case NODE_FUNC:
        out += "(fn (";
        for (int32_t i = 0; i < n->param_count; i++) {
            if (i) out += ' ';
            print_name(out, n->params[i]);
        }
        out += ") ";
        print_node(out, n->body);
        out += ')';
        break;
    case NODE_BLOCK:
        out += "(block";
        print_args(out, n->stmts, n->count);
        out += ')';
        break;
    case NODE_INDEX:
        out += "([] ";
        print_node(out, n->target);
        out += ' ';
        print_node(out, n->key);
        out += ')';
        break;
    case NODE_FIELD:
        out += "(. ";
        print_node(out, n->target);
        out += ' ';
        print_name(out, n->field);
        out += ')';
        break;
    case NODE_USE:
        out += "(use ";
        // The module's length is kept in text_length, the same field a string literal uses.
        print_quoted(out, n->module, n->text_length);
        out += ')';
        break;
    case NODE_BREAK: out += "brk"; break;
    case NODE_CONTINUE: out += "cnt"; break;
    case NODE_RETURN:
        out += "(ret ";
        // A bare `ret` holds a nil node and prints (ret nil). (ret _) means something followed on
        // the line but no value could be read from it.
        print_node(out, n->value);
        out += ')';
        break;
    default: out += "<kind?>"; break;
    }
}

// Parses `source` as a whole program, leaving the interpreter's parser state
// as it was.
Node* parse_text(const char* source) {
    const char* saved_source = interp.source;
    int32_t saved_cursor = interp.cursor;
    // The parser reads straight from this pointer, so the text has to be terminated and stay valid
    // until the parse returns.
    interp.source = source;
    interp.cursor = 0;
    Node* program = parse_program();
    // Stray bytes must be stepped over, not stop the parse. EXPECT lets the lines below restore
    // interp even when the check fails.
    EXPECT_EQ(interp.source[interp.cursor], 0) << "the parse stopped before the end of text";
    interp.source = saved_source;
    interp.cursor = saved_cursor;
    return program;
}

// Prints only the statements and not the enclosing program node, so an empty program gives an
// empty text.
std::string print_program(const Node* program) {
    std::string out;
    for (int32_t i = 0; i < program->count; i++) {
        if (i) out += "; ";
        print_node(out, program->stmts[i]);
    }
    return out;
}

std::string tree_of(const char* source) { return print_program(parse_text(source)); }
// Hands over only the pointer, so a zero byte inside the string would end the source there.
std::string tree_of(const std::string& source) { return tree_of(source.c_str()); }

void expect_trees(const Case* cases, size_t count) {
    // EXPECT keeps the loop going, so one run reports each failing row of a table together with
    // its source.
    for (size_t i = 0; i < count; i++) EXPECT_EQ(tree_of(cases[i].source), cases[i].tree) << "source: " << cases[i].source;
}

// The row count is deduced from the array type, so rows can be added without touching a number.
template <size_t N>
void expect_trees(const Case (&cases)[N]) {
    expect_trees(cases, N);
}

// ---------------------------------------------------------------- expressions

TEST(ParserExpr, Precedence) {
    // From loosest to tightest: or, and, comparisons, + and -, then * / and %. Each level groups
    // from the left, and the comparisons share a single level: in a <= b != c >= d the != takes
    // (<= a b) as its left side, and >= comes outermost.
    static const Case CASES[] = {
        {"1 + 2 * 3", "(+ 1 (* 2 3))"},
        {"(1 + 2) * 3", "(* (+ 1 2) 3)"},  // parentheses leave no node
        {"a - b - c", "(- (- a b) c)"},
        {"a < b < c", "(< (< a b) c)"},
        {"a <= b != c >= d", "(>= (!= (<= a b) c) d)"},
        {"a % b / c * d", "(* (/ (% a b) c) d)"},
        {"a or b and c == d + e * f", "(or a (and b (== c (+ d (* e f)))))"},
        {"a - b * c - d", "(- (- a (* b c)) d)"},
        {"x == 1 or y", "(or (== x 1) y)"},
        {"a or(b)", "(or a b)"},
        {"order andy", "order; andy"},      // `or` and `and` need a word boundary
        {"a +", "a"},                        // an operator with no operand is dropped
        {"(1 +\n2)", "1; 2"},                // an expression ends at its line
        {"a = = b", "(= a _); b"},           // a single "=" is no operator
    };
    expect_trees(CASES);
}

TEST(ParserExpr, PrefixOperators) {
    // There is no negation node: a minus folds into a number literal and otherwise becomes a
    // subtraction from 0. Suffixes bind tighter than prefixes, so -x.y negates the field, and
    // prefixes bind tighter than binary operators, so -a * b multiplies (- 0 a).
    static const Case CASES[] = {
        {"-3", "-3"},
        {"-0", "-0"},  // folded into the literal: negative zero
        {"-(5)", "-5"},
        {"- -5", "5"},
        {"- x", "(- 0 x)"},
        {"-x.y", "(- 0 (. x y))"},
        {"-f(1)", "(- 0 (call f 1))"},
        {"-a * b", "(* (- 0 a) b)"},
        {"a -b", "(- a b)"},
        {"a - -b", "(- a (- 0 b))"},
        {"!x == y", "(== (! x) y)"},
        {"!a and b", "(and (! a) b)"},
        {"!", "(! _)"},
        {"-", "(- 0 _)"},
        {"--x", "(- 0 x)"},  // "--" starts no primary; the first "-" is stepped over
        {"!= 1", "1"},
    };
    expect_trees(CASES);
}

TEST(ParserExpr, SuffixChains) {
    // The callee decides the node: a plain name gives a call, anything else an apply, so f(1)(2)
    // is an apply around a call. Blanks may stand before a suffix but a line feed may not. Inside
    // the parentheses commas are optional, and line feeds and comments are skipped.
    static const Case CASES[] = {
        {"f(1)", "(call f 1)"},
        {"f(1)(2)", "(apply (call f 1) 2)"},
        {"a.b(1)", "(apply (. a b) 1)"},
        {"xs[0].name(2)", "(apply (. ([] xs 0) name) 2)"},
        {"(f)(1)", "(call f 1)"},
        {"\"s\".len", "(. \"s\" len)"},
        {"[1][0]", "([] [1] 0)"},
        {"f (x)", "(call f x)"},
        {"a [0]", "([] a 0)"},
        {"a[]", "([] a _)"},
        {"a[1", "([] a 1)"},
        {"f()", "(call f)"},
        {"f(1 2, 3,)", "(call f 1 2 3)"},
        {"f(\n  1, # one\n\n  2\n)", "(call f 1 2)"},
        {"f(1", "(call f 1)"},
        {"f(1 ; 2)", "(call f 1); 2"},  // a failed argument ends the list
        {"f\n(1)", "f; 1"},              // no suffix on the next line
        {"x.1", "x; 1"},
        {"x._a", "(. x _a)"},
        {"5.x", "5; x"},                 // the "." belongs to the literal
    };
    expect_trees(CASES);
}

TEST(ParserExpr, Literals) {
    // Keywords match whole words only, so nil2 and tru_ are names. An exponent without digits is
    // read but has no effect, which is why 2e is 2 and leaves no stray e behind. In the last row
    // 63 kept digits give the exponent 62.
    static const Case CASES[] = {
        {"tru fls nil", "tru; fls; nil"},
        {"true nil2 if_x tru_", "true; nil2; if_x; tru_"},
        {"f(tru)", "(call f tru)"},
        {"1.", "1"},
        {"1.5e3", "1500"},
        {"2e", "2"},
        {"1e+", "1"},
        {"1.e5", "100000"},
        {"2E-1", "0.2"},
        {"1e400", "inf"},
        {"007", "7"},
        {".5", "5"},
        {"0x10", "0; x10"},
        // only the first 63 characters of a literal are converted
        {"1234567890123456789012345678901234567890123456789012345678901234567890", "1.2345678901234569e+62"},
    };
    expect_trees(CASES);
}

TEST(ParserExpr, PlainStrings) {
    // An escaped zero cuts the text but not the reading: "ab\0cd" keeps ab, and the parser still
    // continues after the closing quote, where it finds x. An unclosed literal runs to the end of
    // the text, and a lone backslash there is kept.
    static const Case CASES[] = {
        {"\"a\\tb\\nc\\rd\"", "\"a\\tb\\nc\\rd\""},
        {"\"\\\"\\\\\"", "\"\\\"\\\\\""},
        {"\"a\\qb\"", "\"a\\\\qb\""},  // an unknown escape keeps both bytes
        {"\"ab\\0cd\" x", "\"ab\"; x"},
        {"\"# kept\"", "\"# kept\""},
        {"\"two\nlines\"", "\"two\\nlines\""},
        {"\"open", "\"open\""},
        {"\"end\\", "\"end\\\\\""},
        {"\"\"", "\"\""},
    };
    expect_trees(CASES);
}

TEST(ParserExpr, InterpolatedStrings) {
    // Pieces are joined from the left with +, and each embedded expression is wrapped in a call of
    // str. Empty text pieces are left out, so {a}{b} is one + of two calls, and only a literal
    // with nothing in it yields "". If the closing brace does not follow the expression, the rest
    // is read as text, as with y} in the {x y} row.
    static const Case CASES[] = {
        {"$\"{x}\"", "(call str x)"},
        {"$\"\"", "\"\""},
        {"$\"abc\"", "\"abc\""},
        {"$\"a{x}b\"", "(+ (+ \"a\" (call str x)) \"b\")"},
        {"$\"{a}{b}\"", "(+ (call str a) (call str b))"},
        {"$\"\\q\\t\\n\\0\"", "\"qt\\n0\""},  // only \n is an escape here
        {"$\"\\{\\}\\\"\\\\\"", "\"{}\\\"\\\\\""},
        {"$\"a}b\"", "\"a}b\""},
        {"$\"{}\"", "(call str _)"},
        {"$\"{ x + 1 }\"", "(call str (+ x 1))"},
        {"$\"{f(\"a\")}\"", "(call str (call f \"a\"))"},
        {"$\"{x y}\"", "(+ (call str x) \"y}\")"},
        {"$\"{$\"{y}\"}\"", "(call str (call str y))"},
        {"$\"{x", "(call str x)"},
        {"$ \"x\"", "\"x\""},  // "$" counts only right before a quote
    };
    expect_trees(CASES);
}

TEST(ParserExpr, Lists) {
    // Commas are optional, so elements are divided simply by where one expression ends. When an
    // element fails, the list closes with what it has and the rest is parsed as new statements,
    // its stray bracket being stepped over.
    static const Case CASES[] = {
        {"[]", "[]"},
        {"[1 2 3]", "[1 2 3]"},
        {"[1, 2, 3,]", "[1 2 3]"},
        {"[\n  1, # one\n  2\n\n  3\n]", "[1 2 3]"},
        {"[a + 1, -b]", "[(+ a 1) (- 0 b)]"},
        {"[1 ) 2]", "[1]; 2"},  // a failed element ends the literal
        {"[1", "[1]"},
    };
    expect_trees(CASES);
}

TEST(ParserExpr, Objects) {
    // Both the colon and the comma are optional, so {a 1 b 2} reads as key, value, key, value. A
    // quoted key is taken byte for byte: the backslash and n in "k\n" stay two characters, and the
    // printer then doubles the backslash.
    static const Case CASES[] = {
        {"{}", "{}"},
        {"{a: 1, \"b c\" 2}", "{a:1 \"b c\":2}"},
        {"{a 1 b 2}", "{a:1 b:2}"},
        {"{1: \"a\"}", "{1:\"a\"}"},
        {"{\n  a: 1,\n  # c\n  b: 2,\n}", "{a:1 b:2}"},
        {"{a: 1 a: 2}", "{a:1 a:2}"},  // a repeated key is stored twice
        {"{a}", "{a:_}"},
        {"{\"\": 1}", "{}; 1"},        // an empty quoted key ends the literal
        {"{\"k\\n\": 1}", "{\"k\\\\n\":1}"},
        {"{+ 1}", "(+ {} 1)"},             // an empty key word ends the literal
        {"{\"open", "{open:_}"},
    };
    expect_trees(CASES);
}

TEST(ParserExpr, ObjectKeysAreCutAt255Bytes) {
    std::string k255(255, 'k');
    std::string k45(45, 'k');
    // The 300-byte word is cut after 255 bytes and the other 45 are read as the value of that key.
    // The colon that follows is no key, so the literal ends and 1 becomes a statement.
    EXPECT_EQ(tree_of("{" + k255 + k45 + ": 1}"), "{" + k255 + ":" + k45 + "}; 1");
    // Exactly at the limit nothing is cut, and the closing quote is consumed as usual.
    EXPECT_EQ(tree_of("{\"" + k255 + "\": 1}"), "{" + k255 + ":1}");
    // The rest of a long quoted key is read as what follows the key: here
    // a name, then a second key that runs to the end of text.
    EXPECT_EQ(tree_of("{\"" + k255 + k45 + "\": 1}"), "{" + k255 + ":" + k45 + " \": 1}\":_}");
}

TEST(ParserExpr, FunctionLiterals) {
    // Between parameters and body a colon, an arrow or nothing at all may stand. Parameters are
    // words that may begin with a digit, with optional commas. A parameter that cannot be read
    // ends the list and can leave the body absent.
    static const Case CASES[] = {
        {"\\(a, b): a + b", "(fn (a b) (+ a b))"},
        {"\\(a b) => a + b", "(fn (a b) (+ a b))"},
        {"\\(a,b) a+b", "(fn (a b) (+ a b))"},
        {"\\(): 1", "(fn () 1)"},
        {"\\ x + 1", "(fn () (+ x 1))"},  // no parentheses, no parameters
        {"\\(1x, _y): 0", "(fn (1x _y) 0)"},
        {"\\(a +): a", "(fn (a) _); a"},
        {"\\(a", "(fn (a) _)"},
        {"f(\\(x): x, 2)", "(call f (fn (x) x) 2)"},
    };
    expect_trees(CASES);
}

TEST(ParserExpr, Conditionals) {
    // A conditional is also an expression, so it can be a value or an argument. A `|` followed by
    // if adds an elif arm to the same node instead of nesting a second conditional.
    static const Case CASES[] = {
        {"x = if c: 1 | 2", "(= x (if c 1 (else 2)))"},
        {"if x > 0: \"pos\" | if x < 0: \"neg\" | \"zero\"",
         "(if (> x 0) \"pos\" (elif (< x 0) \"neg\") (else \"zero\"))"},
        {"f(if c: 1)", "(call f (if c 1))"},
        // an empty first body leaves the cursor on the line feed, so the
        // next line is no suffix of the conditional
        {"y = if c:\n(5)", "(= y (if c nil)); 5"},
    };
    expect_trees(CASES);
}

// ---------------------------------------------------------------- statements

TEST(ParserStmt, TopLevel) {
    // Statements need no separator: a new one starts wherever the previous one ends, so x = 1 y =
    // 2 is two assignments on one line. Bytes that can start nothing are stepped over and leave no
    // node.
    static const Case CASES[] = {
        {"", ""},
        {"\n\n  # only a comment\n\t\n", ""},
        {"x = 1 # note\ny = 2", "(= x 1); (= y 2)"},
        {"x = 1 y = 2", "(= x 1); (= y 2)"},
        {"   x = 1\n\t\ty = 2\n z", "(= x 1); (= y 2); z"},  // any indentation at the top
        {"; x = 1 ;", "(= x 1)"},
        {") ] } 1", "1"},
        {"\x80\xff x", "x"},           // bytes 128 to 255 belong to no class
        {"\xc3\xa9 = 1", "1"},
        {"a\xc3\xa9" "b", "a; b"},
        {"|", ""},
    };
    expect_trees(CASES);
    EXPECT_EQ(tree_of("x\0y"), "x");  // the text ends at its first zero byte
}

TEST(ParserStmt, DefinitionsAndAssignments) {
    // The left side picks the node: a name gives =, a trailing field .= and a trailing index []=,
    // with whatever comes before as the target. A call form followed by a single = on the same
    // line is a definition and stores a function; with == it stays a call. For a name, += has no
    // node of its own and is spelled out as x = x + 1.
    static const Case CASES[] = {
        {"f(x) = x * 2", "(= f (fn (x) (* x 2)))"},
        {"f(a, b) = a + b", "(= f (fn (a b) (+ a b)))"},
        {"f() =\n  ret 1", "(= f (fn () (block (ret 1))))"},
        {"f(x) == 2", "(== (call f x) 2)"},
        {"prn(x)", "(call prn x)"},
        {"f(x) # c\n= 1", "(call f x); 1"},
        {"f(\"(\") = 1", "(call f \"(\"); 1"},        // quotes do not hide parentheses
        {"f((a)) = 1", "(= f (fn () a)); 1"},          // the test counts only parentheses
        {"f(1) = 2", "(= f (fn (1) 2))"},
        {"o.m(a) = a", "(.= o m (fn (a) a))"},
        {"o.1(a) = a", "(.= o 1 (fn (a) a))"},
        {"o.(a) = 1", "o; a; 1"},
        {"o.m(a) == 1", "(== (apply (. o m) a) 1)"},
        {"a.b.c = 1", "(.= (. a b) c 1)"},
        {"xs[0] = 1", "([]= xs 0 1)"},
        {"f(x).y = 1", "(.= (call f x) y 1)"},
        {"a.b == 1", "(== (. a b) 1)"},
        {"x = ", "(= x _)"},
        {"x += 1", "(= x (+ x 1))"},
        {"x -= y * 2", "(= x (- x (* y 2)))"},
        {"a.b += 1", "(.= a b 1)"},                    // no compound form for fields
        {"x + = 1", "x; 1"},                          // "+" with no operand is dropped
        {"_a = 1", "(= _a 1)"},
        {"iffy = 1", "(= iffy 1)"},
        {"1 = 2", "1; 2"},
    };
    expect_trees(CASES);
}

TEST(ParserStmt, DefinitionTestsAgreeAfterALongScan) {
    // An unclosed "(" followed by a long text makes the definition test
    // look far ahead once; later tests must still find the same ")".
    const std::string later = "f(x) = 1\nf(x) == 1\no.m((a)) = 2\nf(\"(\") = 3\nf(x) # c\n= 4\ng(h(i)) = 5\n";
    // The argument of g fails at the semicolon, which leaves (call g) by itself. The remainder
    // must then give the same tree as when it is parsed alone, at offsets more than 5000 bytes
    // smaller.
    EXPECT_EQ(tree_of("g(;" + std::string(5000, ' ') + "\n" + later), "(call g); " + tree_of(later));
}

TEST(ParserStmt, Keywords) {
    // A statement that cannot be completed still leaves a node, and parsing resumes at the token
    // it refused: use 5 gives nil and then 5. In lop, a word followed by another expression is the
    // variable; with the iterable alone the variable is the empty name.
    static const Case CASES[] = {
        {"ret", "(ret nil)"},
        {"ret # c\nx", "(ret nil); x"},
        {"ret 1 + 2", "(ret (+ 1 2))"},
        {"ret )", "(ret _)"},
        {"brk x", "brk; x"},
        {"cnt", "cnt"},
        {"use foo", "(use \"foo\")"},
        {"use \"lib/x\"", "(use \"lib/x\")"},
        {"use $\"m\"", "(use \"m\")"},
        {"use $\"a{b}\"", "nil"},  // a literal with an embedded expression has no single text
        {"use 5", "nil; 5"},
        {"use foo.bar", "(use \"foo\"); bar"},
        {"use _x", "nil; _x"},
        {"use", "nil"},
        {"lop x xs: prn(x)", "(lop x xs (call prn x))"},
        {"lop [1, 2]: x", "(lop \"\" [1 2] x)"},
        {"lop x xs\n  y", "(lop x xs (block y))"},
        {"whl = 3", "(whl _ _); 3"},  // the keyword wins
        {"whl c", "(whl c _)"},
        {"whl c:\nx", "(whl c nil); x"},
        {"whl c:\n\n    x", "(whl c nil); x"},
        {"whl x < 3: x += 1", "(whl (< x 3) x); 1"},  // a same-line body is an expression
    };
    expect_trees(CASES);
}

TEST(ParserStmt, Indentation) {
    // The first line of a body sets its width, and later lines belong to it while they are at
    // least that wide. After a tab, which counts 4, a line with 4 blanks is inside and one with 3
    // ends the body. Blank and comment lines between statements do not end it.
    static const Case CASES[] = {
        {"whl c:\n    a\n    b\nz", "(whl c (block a b)); z"},
        {"whl c:\n  a\n      b\n  d\nz", "(whl c (block a b d)); z"},  // deeper is no nesting
        {"whl c:\n  a\n\n  # c\n\n  b", "(whl c (block a b))"},
        {"whl c:\n    # note\n  a", "(whl c (block)); a"},  // a comment line sets the width
        {"whl c:\n\ta\n    b\n   z", "(whl c (block a b)); z"},  // a tab counts 4
        {"whl c:\n \t a\n      b", "(whl c (block a b))"},
        {"whl c:\n  x = 1 y = 2", "(whl c (block (= x 1))); (= y 2)"},
        {"whl c:\n  brk x", "(whl c (block brk)); x"},  // brk leaves the blank unread
        {"whl a:\n  whl b:\n    x\n  y\nz", "(whl a (block (whl b (block x)) y)); z"},
        {"whl c:\n    a\n \r    b", "(whl c (block a b))"},  // a lone CR ends a blank line
        {"whl c:\n  a\r  b", "(whl c (block a)); b"},           // but no other line
        {"whl c:\n  a\n  ;\n  b", "(whl c (block a b))"},
        {"whl c:\n  a\n  \n", "(whl c (block a))"},
        {"whl c:\n  a\n  # end", "(whl c (block a))"},
    };
    expect_trees(CASES);
}

TEST(ParserStmt, IfArms) {
    // After an arm the parser looks past blank lines and comments for a `|`. One followed by if
    // continues the chain, and any other is the final arm, so a further | c is left over as the
    // statement c. Indentation settles ownership: in the last row the indented `|` belongs to the
    // inner if and the one at the margin to the outer.
    static const Case CASES[] = {
        {"if c: 1", "(if c 1)"},
        {"if c 1", "(if c 1)"},
        {"if c: n = 1\n| 0", "(if c (= n 1) (else 0))"},
        {"if c: n == 1", "(if c (== n 1))"},
        {"if c:\n  a\n| if d:\n  b\n|\n  e", "(if c (block a) (elif d (block b)) (else (block e)))"},
        {"if c: a\n\n# c\n\n| b", "(if c a (else b))"},
        {"if c: a | if d b | if e: f", "(if c a (elif d b) (elif e f))"},
        {"if c: a | n = 2", "(if c a (else n)); 2"},  // later arms take expressions only
        {"if c: a | : b", "(if c a); b"},  // the final arm has no ":"; its body is absent
        {"if c: a |", "(if c a)"},
        {"if c:\nx", "(if c nil); x"},
        {"if c:\n  a\n  | b", "(if c (block a)); b"},  // a "|" inside the body is stepped over
        {"if c:\n  a\n| b\n| c", "(if c (block a) (else b)); c"},
        {"if c:\n  if d:\n    a\n  | e\n| f", "(if c (block (if d (block a) (else e))) (else f))"},
    };
    expect_trees(CASES);
}

TEST(ParserStmt, CrLfReadsAsLf) {
    const std::string program =
        "f(x) =\n  y = x + 1\n  ret y\n"
        "if a:\n  b\n| if c: d\n|\n  # none\n  e\n"
        "lop i [1,\n 2]:\n\tprn(i)\n"
        "o = {a: 1,\n b: 2}\n";
    std::string crlf;
    for (char c : program) {
        // Only a carriage return is added before each line feed, so the two texts differ in
        // nothing but their line ends.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    std::string tree = tree_of(program);
    EXPECT_EQ(tree_of(crlf), tree);
    // Comparing the two forms with each other would also pass if both were parsed wrongly in the
    // same way, so the tree is pinned down as well.
    EXPECT_EQ(tree,
              "(= f (fn (x) (block (= y (+ x 1)) (ret y)))); "
              "(if a (block b) (elif c d) (else (block e))); "
              "(lop i [1 2] (block (call prn i))); "
              "(= o {a:1 b:2})");
}

// ---------------------------------------------------------------- node fields

const Node* only_statement(const char* source) {
    // Gives the first statement, or null for an empty program. A count other than 1 is recorded as
    // a failure along with the source.
    const Node* program = parse_text(source);
    EXPECT_EQ(program->count, 1) << source;
    return program->count ? program->stmts[0] : nullptr;
}

TEST(ParserNodes, EmptyArraysAreAbsent) {
    // The printed notation looks the same for a null array and an empty one, so the pointers
    // themselves are checked. The counts alone would not show an allocated array of length 0.
    const Node* list = only_statement("[]");
    EXPECT_EQ(list->items, nullptr);
    const Node* object = only_statement("{}");
    EXPECT_EQ(object->keys, nullptr);
    EXPECT_EQ(object->values, nullptr);
    const Node* call = only_statement("f()");
    EXPECT_EQ(call->args, nullptr);
    EXPECT_EQ(call->arg_count, 0);
    const Node* func = only_statement("\\(): 1");
    EXPECT_EQ(func->params, nullptr);
    const Node* cond = only_statement("if c: 1");
    EXPECT_EQ(cond->elif_count, 0);
    EXPECT_EQ(cond->elif_conds, nullptr);
    EXPECT_EQ(cond->elif_bodies, nullptr);
    EXPECT_EQ(cond->else_body, nullptr);
    EXPECT_EQ(parse_text("")->stmts, nullptr);
}

TEST(ParserNodes, StringsCarryTheirValue) {
    const Node* s = only_statement("\"a\\tb\"");
    ASSERT_EQ(s->kind, NODE_STR);
    // The four source characters a, backslash, t and b become three bytes, and the length counts
    // those bytes.
    EXPECT_EQ(s->text_length, 3);
    EXPECT_STREQ(s->text, "a\tb");
    ASSERT_TRUE(is_str(s->literal));
    EXPECT_EQ(as_str(s->literal)->length, 3);
    // Compared by length and memcmp, because a str's bytes are not guaranteed to be followed by a
    // zero.
    EXPECT_EQ(memcmp(as_str(s->literal)->text, "a\tb", 3), 0);

    const Node* use = only_statement("use \"lib/x\"");
    ASSERT_EQ(use->kind, NODE_USE);
    EXPECT_STREQ(use->module, "lib/x");
    EXPECT_EQ(use->text_length, 5);
}

TEST(ParserNodes, LiteralsKeepAt65535Bytes) {
    std::string bytes(70000, 'b');
    // The source here is a temporary that ends with this statement, while the node is read
    // afterwards, so the tree must not depend on the source text staying alive.
    const Node* plain = only_statement(("\"" + bytes + "\"").c_str());
    EXPECT_EQ(plain->text_length, 65535);
    EXPECT_EQ(as_str(plain->literal)->length, 65535);
    // Each piece of an interpolated literal has its own limit.
    const Node* joined = only_statement(("$\"" + bytes + "{x}" + bytes + "\"").c_str());
    // The tree is (+ (+ text call) text), so `right` is the text after the embedded expression and
    // `left->left` the text before it.
    ASSERT_EQ(joined->kind, NODE_BINARY);
    EXPECT_EQ(joined->right->text_length, 65535);
    EXPECT_EQ(joined->left->left->text_length, 65535);
    // Escapes count like plain bytes, and the dropped ones are still read.
    std::string escapes;
    for (int i = 0; i < 70000; i++) escapes += "\\n";
    // Each kept line feed prints as two characters, and two quotes enclose them: 65535 * 2 + 2 =
    // 131072. What follows must be x alone, which shows that the escapes beyond the limit were
    // consumed with the literal.
    EXPECT_EQ(tree_of("\"" + escapes + "\" x").substr(65535 * 2 + 2), "; x");
}

TEST(ParserNodes, NamesAreInternedAndKeptWhole) {
    // 300 bytes is more than an object key may hold, so this shows that the 255-byte limit does
    // not apply to variables, fields or parameters.
    std::string name(300, 'n');
    const Node* program = parse_text((name + " = 1\n" + name + "\no." + name + "\n\\(" + name + "): 0").c_str());
    ASSERT_EQ(program->count, 4);
    const Name* assigned = program->stmts[0]->name;
    EXPECT_EQ(assigned->length, 300);
    EXPECT_EQ(std::string(assigned->text), name);
    // These compare pointers, not text: the same spelling has to give one shared Name whether it
    // is assigned, read, used as a field or listed as a parameter.
    EXPECT_EQ(program->stmts[1]->name, assigned);
    EXPECT_EQ(program->stmts[2]->field, assigned);
    EXPECT_EQ(program->stmts[3]->params[0], assigned);
    // A loop without a variable points at the interned empty name and not at null, so code reading
    // the node always finds a Name.
    EXPECT_EQ(only_statement("lop [1]: 1")->var, intern_name("", 0));
    EXPECT_EQ(only_statement("{ab: 1}")->keys[0], intern_name("ab", 2));
}

TEST(ParserNodes, CallsResolveBuiltinsByPlainOrDottedName) {
    // Checked first because most expectations below come from find_builtin. If it found nothing at
    // all, null would equal null and those rows would prove little.
    ASSERT_NE(find_builtin("str", 3, 1), nullptr);
    struct BuiltinCase {
        const char* source;
        const char* name;  // the name offered to the builtins; null for none
        int32_t count;
    };
    // Only a name followed by plain fields forms a dotted name. A call, an index or a literal
    // anywhere in the chain rules it out, so those rows expect null.
    static const BuiltinCase CASES[] = {
        {"prn(1, 2)", "prn", 2},
        {"str(1)", "str", 1},
        {"str(1, 2)", "str", 2},
        {"txt.sub(s, 1, 2)", "txt.sub", 3},
        {"a.b.c()", "a.b.c", 0},
        {"__sys_tcp_open(1)", "__sys_tcp_open", 1},
        {"__sys_tcp_.open(1)", "__sys_tcp_.open", 1},
        {"f().__sys_tcp_(1)", nullptr, 1},
        {"f(1)(2)", nullptr, 1},
        {"xs[0].len(1)", nullptr, 1},
        {"\"s\".len()", nullptr, 0},
    };
    for (const BuiltinCase& c : CASES) {
        const Node* call = only_statement(c.source);
        ASSERT_EQ(call->kind, NODE_CALL) << c.source;
        // The argument count is part of the lookup, so str with one argument and with two are
        // separate questions. The result may be null for a name that is no builtin, and the node
        // then has to hold null too.
        BuiltinFn expected = c.name ? find_builtin(c.name, static_cast<int32_t>(strlen(c.name)), c.count) : nullptr;
        EXPECT_EQ(call->builtin, expected) << c.source;
    }
    // The rows above accept null on both sides; these calls must really resolve.
    EXPECT_NE(only_statement("prn(1)")->builtin, nullptr);
    EXPECT_NE(only_statement("__sys_tcp_open(1)")->builtin, nullptr);
    EXPECT_NE(only_statement("__sys_tcp_.open(1)")->builtin, nullptr);  // reached by its dotted name
    const Node* piece = only_statement("$\"{x}\"");
    // The source never spells out str here: the parser builds the call itself, and it must carry
    // the same name and builtin as a written one.
    EXPECT_EQ(piece->builtin, find_builtin("str", 3, 1));
    EXPECT_EQ(piece->name, intern_name("str", 3));
}

}  // namespace
