#pragma once
// The -dump output: a heading per record and the record as JSON text.
#include <google/protobuf/message.h>

#include <string>

// "[name]" and a line of 80 '-'.
void printDumpHeader(const std::string &name);
// The message as JSON: whitespace added, default-valued fields shown, enumerations by
// name, lowerCamelCase field names; then a line end.
void printAsJson(const google::protobuf::Message &message);
std::string toJson(const google::protobuf::Message &message);
