// Reading source files and running a text as the current file.
#pragma once

#include <cstdint>

#include "runtime/env.h"

// The whole content of a file, read to its end (pipes and /proc files work),
// in a heap buffer followed by a zero byte; its length goes to *length_out
// when that is given. Null when the path can't be opened or read (a
// directory, no access), or when the content reaches 2^31 bytes.
char* read_file_text(const char* path, int64_t* length_out);

// Runs `text` (a heap buffer from read_file_text, freed here) as the file
// `path` in `scope`: parses the whole text, then evaluates it. The parser
// state and the current file are put back afterwards, also when a script
// error unwinds through the run.
void run_source(char* text, const char* path, Env* scope);
