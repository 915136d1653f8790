#pragma once

#include <ostream>

namespace cli {

// -q: a run prints only its errors. Progress, the per-file lines, the
// summary and warnings are dropped; what info and list print is their data
// and stays.
void SetQuiet(bool quiet);
bool Quiet();

// Where a command's report lines go: standard output, or nowhere with -q.
std::ostream& Report();
// Where warnings go: standard error, or nowhere with -q.
std::ostream& Warnings();

}  // namespace cli
