#pragma once

#include "rfpimport/core/RFPValueImport.h"

// The program's rule for the imported files' names: after the ticked header
// fields, with the prefix "RFP_". Whether an existing file is replaced is the
// caller's decision (askOverwrite), not set here.
namespace RFPFileNames {

inline constexpr const char *kPrefix = "RFP_";

RFPImportHooks hooks();

} // namespace RFPFileNames
