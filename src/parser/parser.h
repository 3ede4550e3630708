// The parser: recursive descent straight over interp.source at interp.cursor,
// with no token stream. It never reports an error: text it cannot use is
// left where it is, and the statement loops step over it one byte at a time.
// Parts that fail inside a construct are stored as absent (null) references.
#pragma once

#include <cstdint>

#include "parser/node.h"

// A whole text, from the cursor to its end, as one NODE_BLOCK (never null).
Node* parse_program();

// ---- statements and blocks (stmt.cpp) ----
Node* parse_statement();
Node* parse_block(int32_t min_indent);
Node* parse_body();
Node* parse_if();

// ---- expressions (expr.cpp) ----
Node* parse_expr();
Node* parse_primary();
Node* parse_binary(Node* left, int32_t min_prec);
Node* parse_postfix(Node* node);
int32_t binop_precedence(int32_t at);
// Reads the parameter words of a function literal or a definition into
// `func`, stopping in front of ")" or at the first byte that starts no word.
void parse_params(Node* func);

// A NODE_CALL whose arguments are complete: resolves the builtin that the
// call reaches under its plain or dotted name, if any.
void resolve_call_builtin(Node* call);
