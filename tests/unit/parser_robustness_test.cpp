// Parser robustness: arbitrary bytes and cut-off programs parse to a
// well-formed tree; nesting 100000 levels deep parses on a large stack and
// ends with the fatal stack message on a small one; large texts parse in
// time proportional to their size.
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "builtins/builtin.h"
#include "driver/interp.h"
#include "parser/parser.h"
#include "runtime/stack.h"

namespace {

// Feeds generated source texts to parse_program and judges the tree by its structure instead of by
// an expected printout. A test builds a text, parses it with parse_text, which borrows the shared
// interp source and cursor, and passes the root to tree_fault; tree_depth and statement counts add
// checks where the shape is known. Deep and large texts run inside run_on_stack, because the
// recursion needs a big stack and stack_limit has to fit the thread that parses.
constexpr size_t BIG_STACK = size_t{512} << 20;
// With BIG_STACK at 512 MB, 100000 levels leave about 5300 bytes of stack for each level, shared
// by all the calls that one level takes.
constexpr int DEEP = 100000;

Node* parse_text(const std::string& source) {
    const char* saved_source = interp.source;
    int32_t saved_cursor = interp.cursor;
    interp.source = source.c_str();
    interp.cursor = 0;
    Node* program = parse_program();
    // The parse has to consume the text up to its first zero byte. EXPECT rather than ASSERT,
    // because a failed ASSERT would return at once and leave interp pointing at this source.
    EXPECT_EQ(interp.cursor, static_cast<int32_t>(strlen(source.c_str())));
    interp.source = saved_source;
    interp.cursor = saved_cursor;
    return program;
}

// Runs `body` on a thread with a stack of `size` bytes guarded for that size.
void run_on_stack(size_t size, const std::function<void()>& body) {
    // Bundles both arguments into the single pointer that a pthread start routine receives. It
    // lives in this frame, which is valid for the thread because the join below comes before the
    // return.
    struct Job {
        const std::function<void()>* body;
        size_t size;
    } job{&body, size};
    // Kept so that the limit set for the new thread's stack does not stay in force for later
    // parses on this thread.
    uintptr_t saved_limit = stack_limit;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // A failed ASSERT here leaves only this helper; the calling test goes on with the failure
    // recorded.
    ASSERT_EQ(pthread_attr_setstacksize(&attr, size), 0);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer pthread_create takes, which
    // is why the job has to travel through `data`.
    auto start = [](void* data) -> void* {
        Job* job = static_cast<Job*>(data);
        // Has to run on the new thread and before the body, so that the body's parse is measured
        // against this stack and not the caller's.
        stack_guard_init(job->size);
        (*job->body)();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, start, &job), 0);
    // Waiting here makes the whole call synchronous, so a body may capture the caller's locals by
    // reference.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    stack_limit = saved_limit;
}

// The first broken promise of the tree's shape, or "" when there is none.
// Walks with an explicit stack, since the trees here may be very deep.
std::string tree_fault(const Node* root) {
    // A node is checked when it is popped and its children are queued then. The root is read
    // without a null test, so it has to be present.
    std::vector<const Node*> pending{root};
    // An empty array must be a null pointer and a non-empty one must not be: count 0 with a
    // pointer is a fault, and so is count 3 with null.
    auto array_fault = [](const void* array, int32_t count) {
        return count < 0 || (count == 0) != (array == nullptr);
    };
    while (!pending.empty()) {
        const Node* n = pending.back();
        pending.pop_back();
        // Absent children are dropped silently, so a case whose child is mandatory has to test it
        // before pushing.
        auto push = [&](const Node* child) {
            if (child) pending.push_back(child);
        };
        switch (n->kind) {
        case NODE_NUM:
        case NODE_BOOL:
        case NODE_NIL:
        case NODE_BREAK:
        case NODE_CONTINUE: break;
        case NODE_STR:
            // Equal strlen and text_length show that the text is terminated and holds no zero byte
            // inside. 65535 bytes is the most one literal piece may keep.
            if (!n->text || static_cast<int32_t>(strlen(n->text)) != n->text_length || n->text_length > 65535)
                return "string text";
            // The kind test comes first because as_str is meaningful only for a str. The bytes are
            // compared with memcmp, as a str's text need not end in a zero byte.
            if (!is_str(n->literal) || as_str(n->literal)->length != n->text_length ||
                memcmp(as_str(n->literal)->text, n->text, static_cast<size_t>(n->text_length)) != 0)
                return "string value";
            break;
        case NODE_IDENT:
            if (!n->name || n->name->length == 0) return "identifier name";
            // The cast matters for bytes from 128 up, which may be negative as plain char and are
            // then outside what isalpha accepts.
            if (!(isalpha(static_cast<unsigned char>(n->name->text[0])) || n->name->text[0] == '_'))
                return "identifier start";
            break;
        case NODE_LIST:
            if (array_fault(n->items, n->count)) return "list items";
            for (int32_t i = 0; i < n->count; i++) {
                if (!n->items[i]) return "absent list item";
                push(n->items[i]);
            }
            break;
        case NODE_OBJECT:
            if (array_fault(n->keys, n->count) || array_fault(n->values, n->count)) return "object arrays";
            for (int32_t i = 0; i < n->count; i++) {
                // Only the key is mandatory. The value may be absent, since {a} stores the key
                // with no value.
                if (!n->keys[i] || n->keys[i]->length > 255) return "object key";
                push(n->values[i]);
            }
            break;
        case NODE_BINARY:
            // The right operand may be absent, because a lone minus parses as zero minus nothing;
            // the left one may not.
            if (!n->left || !strchr("|&=!<>lg+-*/%", n->op)) return "binary";
            push(n->left);
            push(n->right);
            break;
        case NODE_UNARY:
            if (n->op != OP_NOT) return "unary op";
            push(n->operand);
            break;
        case NODE_CALL: {
            // Exactly one of the two must be set: the null tests compare equal both when name and
            // callee are present and when neither is.
            if ((n->name == nullptr) == (n->callee == nullptr)) return "call name and callee";
            if (array_fault(n->args, n->arg_count)) return "call args";
            // An empty embedded expression, as in $"{}", becomes a call of str with one absent
            // argument, so that shape alone may hold a null. Comparing pointers is enough because
            // names are interned.
            bool is_piece = n->name == intern_name("str", 3) && n->arg_count == 1;
            for (int32_t i = 0; i < n->arg_count; i++) {
                if (!n->args[i] && !is_piece) return "absent argument";
                push(n->args[i]);
            }
            // The parser stores the builtin in the node, so a lookup by the same name and argument
            // count has to give the same pointer. Calls through a callee are not checked here.
            if (n->name && n->builtin != find_builtin(n->name->text, n->name->length, n->arg_count))
                return "call builtin";
            push(n->callee);
            break;
        }
        case NODE_IF:
            // Conditions and bodies are parallel arrays under one count, so both must agree with
            // elif_count.
            if (array_fault(n->elif_conds, n->elif_count) || array_fault(n->elif_bodies, n->elif_count))
                return "if arms";
            push(n->cond);
            push(n->then_body);
            for (int32_t i = 0; i < n->elif_count; i++) {
                push(n->elif_conds[i]);
                push(n->elif_bodies[i]);
            }
            push(n->else_body);
            break;
        case NODE_WHILE:
            push(n->cond);
            push(n->body);
            break;
        case NODE_FOREACH:
            // A loop without a variable carries the empty name, so null is a fault while length 0
            // is not.
            if (!n->var) return "loop variable";
            push(n->iterable);
            push(n->body);
            break;
        case NODE_ASSIGN:
            if (!n->name || n->name->length == 0) return "assigned name";
            push(n->value);
            break;
        case NODE_FIELD_ASSIGN:
            if (!n->target || !n->field) return "field assignment";
            push(n->target);
            push(n->value);
            break;
        case NODE_INDEX_ASSIGN:
            if (!n->target) return "index assignment";
            push(n->target);
            push(n->key);
            push(n->value);
            break;
        case NODE_FUNC:
            if (array_fault(n->params, n->param_count)) return "params";
            for (int32_t i = 0; i < n->param_count; i++)
                if (!n->params[i] || n->params[i]->length == 0) return "param name";
            push(n->body);
            break;
        case NODE_BLOCK:
            if (array_fault(n->stmts, n->count)) return "block statements";
            for (int32_t i = 0; i < n->count; i++) {
                if (!n->stmts[i]) return "absent statement";
                push(n->stmts[i]);
            }
            break;
        case NODE_INDEX:
            if (!n->target) return "index target";
            push(n->target);
            push(n->key);
            break;
        case NODE_FIELD:
            if (!n->target || !n->field || n->field->length == 0) return "field";
            push(n->target);
            break;
        case NODE_USE:
            if (!n->module || static_cast<int32_t>(strlen(n->module)) != n->text_length) return "module";
            break;
        case NODE_RETURN: push(n->value); break;
        default: return "node kind";
        }
    }
    // The empty text means success; the tests compare against it so that a failure prints the name
    // of the broken rule.
    return "";
}

// The greatest number of nodes on one path from the root.
int tree_depth(const Node* root) {
    // Each entry carries its own depth, with the root at 1, so no state has to be undone when the
    // walk moves to another branch.
    std::vector<std::pair<const Node*, int>> pending{{root, 1}};
    int deepest = 0;
    while (!pending.empty()) {
        // Both fields are copied out before pop_back, as the entry is gone after it and a push may
        // move the vector's storage.
        const Node* n = pending.back().first;
        int depth = pending.back().second;
        pending.pop_back();
        if (depth > deepest) deepest = depth;
        auto push = [&](const Node* child) {
            if (child) pending.push_back({child, depth + 1});
        };
        switch (n->kind) {
        case NODE_LIST:
            for (int32_t i = 0; i < n->count; i++) push(n->items[i]);
            break;
        case NODE_OBJECT:
            for (int32_t i = 0; i < n->count; i++) push(n->values[i]);
            break;
        case NODE_BINARY: push(n->left), push(n->right); break;
        case NODE_UNARY: push(n->operand); break;
        case NODE_CALL:
            push(n->callee);
            for (int32_t i = 0; i < n->arg_count; i++) push(n->args[i]);
            break;
        case NODE_IF: push(n->cond), push(n->then_body), push(n->else_body); break;
        case NODE_WHILE: push(n->cond), push(n->body); break;
        case NODE_FUNC: push(n->body); break;
        case NODE_BLOCK:
            for (int32_t i = 0; i < n->count; i++) push(n->stmts[i]);
            break;
        case NODE_INDEX: push(n->target), push(n->key); break;
        case NODE_FIELD: push(n->target); break;
        case NODE_ASSIGN: push(n->value); break;
        // Kinds without a case count as leaves, and so do the elif arms above. The result can then
        // fall short of the real depth but not exceed it, which suits a test for at least DEEP.
        default: break;
        }
    }
    return deepest;
}

// Reserving the full size first avoids repeated reallocation; the cast keeps the product in
// size_t.
std::string repeat(const std::string& piece, int count) {
    std::string out;
    out.reserve(piece.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; i++) out += piece;
    return out;
}

// A program that uses every statement and expression form.
const char* const SAMPLE_PROGRAM =
    "use util\n"
    "use \"lib/x\"\n"
    "# a comment line\n"
    "counter(start) =\n"
    "  n = start\n"
    "  ret \\(step): n + step * 2\n"
    "o = {name: \"box\", \"the size\" 3, 1: [1, 2.5e1, -3,]}\n"
    "o.grow(by) = o.size += by\n"
    "o.items[0] = $\"n={o.name} \\{x\\}\"\n"
    "total = 0\n"
    "lop item o.items:\n"
    "\tif item > 2 and !(item == 5) or item < -1:\n"
    "\t\ttotal += item\n"
    "\t| if item % 2 != 0: cnt\n"
    "\t|\n"
    "\t\tbrk\n"
    "whl total >= 0: total -= 1\n"
    "r = if tru: f(1)(2).x[3] | nil\n"
    "prn(txt.sub(\"abc\", 1,\n"
    "  2), fls, r / 4)\r\n"
    "ret\n";

TEST(ParserRobustness, RandomBytesGiveWellFormedTrees) {
    // Whole tokens, cut-off tokens and unmatched brackets reach far more of the grammar than
    // single random bytes do. The last three entries are bytes outside printable ASCII.
    static const char* const FRAGMENTS[] = {
        "(", ")", "[", "]", "{", "}", "\"", "$\"", "\\", "#", "|", ":", "=", "==", "!", "!=", "<", ">=", "+",
        "+=", "-", "-=", "*", "/", "%", ".", ",", ";", " ", "\t", "\r", "\n", "\n  ", "\n\t", "a", "xy", "_z",
        "0", "12", "3.5e", "if ", "| if ", "whl ", "lop ", "use ", "ret ", "brk", "cnt", " or ", " and ", "tru",
        "fls", "nil", "f(", "o.m(", ") =", "=>", "\\0", "\\n", "\x80", "\xff", "\x01",
    };
    constexpr size_t FRAGMENT_COUNT = sizeof FRAGMENTS / sizeof FRAGMENTS[0];
    // The standard fixes the sequence mt19937 gives for a seed, so the same texts come up on each
    // run and a failure can be repeated. Plain `%` is used because distributions may differ
    // between libraries.
    std::mt19937 random(20240601);
    for (int round = 0; round < 4000; round++) {
        std::string source;
        int length = static_cast<int>(random() % 120);
        // One round in four, 1000 of the 4000, uses raw bytes; the others join fragments.
        bool raw_bytes = round % 4 == 0;
        for (int i = 0; i < length; i++) {
            // Gives 1 to 255. A zero byte would end the text early and leave the rest unparsed.
            if (raw_bytes) source += static_cast<char>(1 + random() % 255);
            else source += FRAGMENTS[random() % FRAGMENT_COUNT];
        }
        Node* program = parse_text(source);
        ASSERT_EQ(tree_fault(program), "") << "source: " << source;
    }
}

TEST(ParserRobustness, EveryPrefixOfAProgramParses) {
    std::string program = SAMPLE_PROGRAM;
    // The text has twelve statements as written. Two same-line bodies, `o.size += by` and `total
    // -= 1`, take only an expression, so the operand after each compound operator becomes a
    // statement of its own: 12 + 2 = 14.
    EXPECT_EQ(parse_text(program)->count, 14);
    // Runs from the empty text up to and including the whole program, so cuts fall inside tokens,
    // strings and indentation too.
    for (size_t length = 0; length <= program.size(); length++) {
        std::string prefix = program.substr(0, length);
        ASSERT_EQ(tree_fault(parse_text(prefix)), "") << "prefix: " << prefix;
    }
}

// One way of nesting: `open` is repeated DEEP times, then `middle` once, then `close` DEEP times.
// An empty `close` suits forms that end by themselves.
struct DeepCase {
    const char* open;
    const char* middle;
    const char* close;
};

TEST(ParserRobustness, HundredThousandLevelsParseOnALargeStack) {
    static const DeepCase CASES[] = {
        {"[", "", "]"},
        {"{a:", "1", "}"},
        {"!", "x", ""},
        {"- ", "x", ""},
        {"f(", "", ")"},
        {"a[", "0", "]"},
        {"if c: ", "1", ""},
        {"if ", "c: 1", ""},
        {"$\"{", "x", "}\""},
        {"\\ ", "1", ""},
        {" whl c:\n", " x", ""},
        {"f(\\(x) => [", "x", "])"},
    };
    // The table is static, so the lambda can use it without a capture.
    run_on_stack(BIG_STACK, [] {
        for (const DeepCase& c : CASES) {
            std::string source = repeat(c.open, DEEP) + c.middle + repeat(c.close, DEEP);
            Node* program = parse_text(source);
            EXPECT_EQ(tree_fault(program), "") << c.open;
            // A lower bound, because a level may add more than one node and the program's root
            // adds one as well.
            EXPECT_GE(tree_depth(program), DEEP) << c.open;
        }
        // Parentheses leave no node; each minus folds into the literal.
        Node* parens = parse_text(repeat("(", DEEP) + "1" + repeat(")", DEEP));
        ASSERT_EQ(parens->count, 1);
        EXPECT_EQ(parens->stmts[0]->kind, NODE_NUM);
        // DEEP + 1 is 100001, an odd number of sign changes, so the literal ends up as -1.
        Node* minus = parse_text(repeat("- ", DEEP + 1) + "1");
        ASSERT_EQ(minus->count, 1);
        EXPECT_EQ(minus->stmts[0]->number, -1);
        EXPECT_EQ(parse_text(repeat("(", DEEP))->count, 0);
    });
}

TEST(ParserRobustnessDeathTest, NestingBeyondTheStackIsFatal) {
    // In this style the child process starts the test binary anew for this test, which matters
    // because the tested statement creates a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A million levels on 8 MB leave about 8 bytes each, far less than a recursive call needs, so
    // the guard has to trip.
    std::string source = repeat("(", 10 * DEEP);
    // Requires an orderly exit with status 1 and the message on stderr; death by a signal would
    // fail the test.
    EXPECT_EXIT(run_on_stack(size_t{8} << 20, [&] { parse_text(source); }), ::testing::ExitedWithCode(1),
                "ovarn-min: stack overflow");
}

TEST(ParserRobustness, LargeTextsParseInLinearTime) {
    // The source is a function, so each big text is built only when its turn comes. The check gets
    // the root, as the expected shape differs from case to case.
    struct LargeCase {
        const char* what;
        std::function<std::string()> source;
        std::function<void(const Node*)> check;
    };
    const LargeCase CASES[] = {
        {"200k statements", [] { return repeat("x = 1\n", 200000); },
         [](const Node* p) { EXPECT_EQ(p->count, 200000); }},
        {"1 MB string literal", [] { return "\"" + std::string(1 << 20, 's') + "\""; },
         [](const Node* p) { ASSERT_EQ(p->count, 1); EXPECT_EQ(p->stmts[0]->text_length, 65535); }},
        {"100k-element list", [] { return "[" + repeat("1, ", 100000) + "]"; },
         [](const Node* p) { ASSERT_EQ(p->count, 1); EXPECT_EQ(p->stmts[0]->count, 100000); }},
        {"100k-entry object", [] { return "{" + repeat("k: 1\n", 100000) + "}"; },
         [](const Node* p) { ASSERT_EQ(p->count, 1); EXPECT_EQ(p->stmts[0]->count, 100000); }},
        {"100k arguments", [] { return "f(" + repeat("a ", 100000) + ")"; },
         [](const Node* p) { ASSERT_EQ(p->count, 1); EXPECT_EQ(p->stmts[0]->arg_count, 100000); }},
        {"100k-operand sum", [] { return repeat("1 + ", 100000) + "1"; },
         [](const Node* p) { EXPECT_EQ(p->count, 1); }},
        {"1 MB of stray bytes", [] { return repeat(")]};|", 200000); },
         [](const Node* p) { EXPECT_EQ(p->count, 0); }},
        {"100k field chain called", [] { return "x" + repeat(".a", 100000) + "()"; },
         [](const Node* p) { ASSERT_EQ(p->count, 1); EXPECT_EQ(p->stmts[0]->kind, NODE_CALL); }},
        // Each line opens a parenthesis that is never closed, so each
        // definition test would scan to the end of the text.
        {"100k unclosed calls", [] { return repeat("f(;\n", 100000); },
         [](const Node* p) { EXPECT_EQ(p->count, 100000); }},
        // Every level of a deep nesting looks past the same blank lines.
        {"nested ifs before blank lines", [] { return repeat("if c: ", 20000) + "1" + repeat("\n", 1 << 20) + "x"; },
         [](const Node* p) { EXPECT_EQ(p->count, 2); }},
        {"nested bodies before blank lines",
         [] { return "whl c:\n" + repeat(" whl c:\n", 20000) + " x\n" + repeat("  \n", 1 << 19) + "y"; },
         [](const Node* p) { EXPECT_EQ(p->count, 2); }},
    };
    run_on_stack(BIG_STACK, [&] {
        for (const LargeCase& c : CASES) {
            std::string source = c.source();
            // The clock starts after the text is built and stops before tree_fault runs, so only
            // the parse is timed.
            auto start = std::chrono::steady_clock::now();
            Node* program = parse_text(source);
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // A fixed limit instead of a measured growth rate: over 100000 items a quadratic parse
            // takes on the order of 10^10 steps, a linear one on the order of 10^5.
            EXPECT_LT(seconds, 10.0) << c.what << ": " << seconds << " s";
            EXPECT_EQ(tree_fault(program), "") << c.what;
            c.check(program);
        }
    });
}

}  // namespace
