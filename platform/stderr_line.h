// The program's one-line messages on stderr, for every host.
#pragma once
#include <string>

// Writes line and a newline to stderr in one write; a stderr nobody reads (a closed pipe,
// a closed descriptor) loses the line and nothing else.
void writeStderrLine(const std::string& line);
