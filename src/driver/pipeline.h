// The compile pipeline: a script of the language under the library root,
// run in the global scope with `__ovarn_lib` bound to that root.
#pragma once

// Returns once the pipeline script has run to its end; a pipeline script
// that can't be read ends the process.
void run_compile_pipeline(const char* lib_root);
