// Syntax tree: the 24 node kinds the parser builds and the evaluator walks.
// Fields that no kind uses together share storage. Every name, field name,
// parameter and object key is an interned Name, so the evaluator compares
// names by pointer. The tree is read-only once parsing is done.
#pragma once

#include <cstdint>

#include "runtime/name.h"
#include "runtime/value.h"

enum NodeKind : int32_t {
    NODE_NUM = 0,
    NODE_STR = 1,
    NODE_BOOL = 2,
    NODE_NIL = 3,
    NODE_IDENT = 4,
    NODE_LIST = 5,
    NODE_OBJECT = 6,
    NODE_BINARY = 7,
    NODE_UNARY = 8,
    NODE_CALL = 9,
    NODE_IF = 10,
    NODE_WHILE = 11,
    NODE_FOREACH = 12,
    NODE_ASSIGN = 13,
    NODE_FIELD_ASSIGN = 14,
    NODE_INDEX_ASSIGN = 15,
    NODE_FUNC = 16,
    NODE_BLOCK = 17,
    NODE_INDEX = 18,
    NODE_FIELD = 19,
    NODE_USE = 20,
    NODE_BREAK = 21,
    NODE_CONTINUE = 22,
    NODE_RETURN = 23,
};

// Operator codes of NODE_BINARY and NODE_UNARY.
enum : uint8_t {
    OP_OR = '|',
    OP_AND = '&',
    OP_EQ = '=',
    OP_NE = '!',
    OP_LT = '<',
    OP_GT = '>',
    OP_LE = 'l',
    OP_GE = 'g',
    OP_ADD = '+',
    OP_SUB = '-',
    OP_MUL = '*',
    OP_DIV = '/',
    OP_MOD = '%',
    OP_NOT = '!',
};

// A builtin resolved for a call site: the name and the argument count are
// known when the call is parsed, so the dispatcher is asked once.
using BuiltinFn = Value (*)(Value* args, int32_t count);

struct Node {
    NodeKind kind;
    uint8_t op;      // NODE_BINARY, NODE_UNARY
    union {
        int32_t truth;   // NODE_BOOL
        int32_t hint;    // NODE_IDENT, NODE_ASSIGN: its entry in the lookup hints
    };

    union {
        int32_t count;        // NODE_LIST items, NODE_OBJECT entries, NODE_BLOCK stmts
        int32_t arg_count;    // NODE_CALL
        int32_t param_count;  // NODE_FUNC
        int32_t elif_count;   // NODE_IF
    };

    union {
        double number;        // NODE_NUM
        Value literal;        // NODE_STR: the str value, made once at parse time
        BuiltinFn builtin;    // NODE_CALL: the builtin this call site reaches, or null
    };

    union {
        const Name* name;     // NODE_IDENT, NODE_CALL (plain-name callee), NODE_ASSIGN
        const Name* field;    // NODE_FIELD, NODE_FIELD_ASSIGN
        const Name* var;      // NODE_FOREACH (the empty name when none was written)
    };

    union {
        const char* text;     // NODE_STR: the literal's bytes, terminated
        const char* module;   // NODE_USE
    };
    int32_t text_length;      // NODE_STR, NODE_USE

    union {
        Node* left;           // NODE_BINARY
        Node* operand;        // NODE_UNARY
        Node* cond;           // NODE_IF, NODE_WHILE
        Node* target;         // NODE_INDEX, NODE_FIELD, NODE_FIELD_ASSIGN, NODE_INDEX_ASSIGN
        Node* iterable;       // NODE_FOREACH
        Node* callee;         // NODE_CALL when the callee is not a plain name
    };
    union {
        Node* right;          // NODE_BINARY
        Node* then_body;      // NODE_IF
        Node* key;            // NODE_INDEX, NODE_INDEX_ASSIGN
        Node* body;           // NODE_WHILE, NODE_FOREACH, NODE_FUNC
    };
    union {
        Node* value;          // NODE_ASSIGN, NODE_FIELD_ASSIGN, NODE_INDEX_ASSIGN, NODE_RETURN
        Node* else_body;      // NODE_IF
    };

    union {
        Node** items;         // NODE_LIST
        Node** values;        // NODE_OBJECT
        Node** args;          // NODE_CALL
        Node** stmts;         // NODE_BLOCK
        Node** elif_conds;    // NODE_IF
    };
    union {
        Node** elif_bodies;   // NODE_IF
    };
    union {
        const Name** keys;    // NODE_OBJECT
        const Name** params;  // NODE_FUNC
    };
};

// A zero-filled node of that kind (permanent; exhaustion is fatal). A name
// read or assignment also gets its own lookup hint.
Node* new_node(NodeKind kind);

// Lookup hints live beside the tree, which stays read-only: one slot per
// name read or assignment, guessing where in the innermost scope the name
// was last found. A guess is always checked before it is used.
extern int32_t* lookup_hints;

// Appends one entry to a node array of `count` entries, growing it by one.
void node_array_push(Node*** array, int32_t count, Node* entry);
void name_array_push(const Name*** array, int32_t count, const Name* entry);
