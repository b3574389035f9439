// The model of one link: the lists the main frame owns and empties between links.
#pragma once

struct OBModel {
  void removeAll() {}
};
