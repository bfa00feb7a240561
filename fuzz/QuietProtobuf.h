#pragma once
// protobuf writes a line to standard error for every string field that is not UTF-8, and fuzz
// input is full of them: the targets that parse frames start with its log silenced. Include in
// the one source of a target.

#include <google/protobuf/stubs/logging.h>

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  google::protobuf::SetLogHandler(nullptr);
  return 0;
}
