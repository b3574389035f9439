// Start of the outside template prelinker before a link.
#pragma once

#include "CM/CMString.h"

#include <vector>

class CDCommandTree;

// What the prelinker is told: the link's objects and libraries in command-line order and
// the template information files found beside the objects.
struct CMPrelinkInterface {
  std::vector<CMString> objects;
  std::vector<CMString> libraries;
  std::vector<CMString> templateInfo;
};

// Collects the interface of this link. A template information file is the object's name
// with its extension replaced by ".ti", in the object's folder.
CMPrelinkInterface cmCollectPrelinkInterface(CDCommandTree &commands);

// The interface file's text: "input=", "library=" and "template_info=" lines, LF ends.
CMString cmFormatPrelinkInterface(const CMPrelinkInterface &interface);

// When an object has template information, writes the interface file into a temporary
// folder (under TLNK_TMP, else the first output's folder) and runs "qkinst" from qklink's
// own folder with the file's name as its only argument. Returns 0 when the prelinker was
// not needed or succeeded, else its exit status (128 + signal for a killed one). A start or
// write failure is a fatal message.
int cmRunPrelinker(CDCommandTree &commands);
