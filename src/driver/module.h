// Module import: finds the file a `use` names, runs it once in a scope of
// its own and binds what it defined in the importing scope and the global
// scope.
#pragma once

#include "runtime/env.h"

void use_module(const char* module, Env* scope);
