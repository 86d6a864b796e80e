#pragma once

#include "rfpimport/core/RFPValueImport.h"

// The program's rules for the imported files: names after the ticked header
// fields with the prefix "RFP_", and the question before one is replaced.
namespace RFPFileNames {

inline constexpr const char *kPrefix = "RFP_";

RFPImportHooks hooks();

} // namespace RFPFileNames
