/*
 * Writes the dump to stdout as a heading and a protobuf message converted to JSON by the protobuf
 * library. Both texts are built as a whole and written by length, not as format strings, so a '%'
 * in a file name comes out unchanged.
 */
#include "JsonDump.h"

#include <google/protobuf/util/json_util.h>

#include <cstdio>

void printDumpHeader(const std::string &name) {
  std::string text = "[" + name + "]\n" + std::string(80, '-') + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string toJson(const google::protobuf::Message &message) {
  google::protobuf::util::JsonPrintOptions options;
  options.add_whitespace = true;
  options.always_print_primitive_fields = true;
  options.always_print_enums_as_ints = false;
  options.preserve_proto_field_names = false;
  std::string text;
  (void)google::protobuf::util::MessageToJsonString(message, &text, options);
  return text;
}

void printAsJson(const google::protobuf::Message &message) {
  std::string text = toJson(message) + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
}
