// Standard-library and intrinsic names: the two sets loaded by language mode and target
// family, and the count of each call or function-like macro invocation of a listed name.
#include "fe_options.h"
#include "usage_internal.h"
#include "usage_names.h"
#include "usage_record.h"

using namespace usage;

// Keeps two sets of known names and counts each reported use of a name found in them.
// load_usage_name_tables must run before the first use is reported, with the recorder active and
// the language mode and target already set, because names missing from the sets are ignored.
// Counts go to the current file's maps.
a_usage_name_set usage_library_names;
a_usage_name_set usage_intrinsic_names;

void load_usage_name_table(a_usage_name_set *set, const char *const *table) {
  for (; **table != '\0'; ++table)
    set->insert(*table);
}

void load_usage_name_tables() {
  if (!recorder_active())
    return;
  load_usage_name_table(&usage_library_names, usage_names_c90_library);
  // The C99 names are added to the C90 ones and do not replace them.
  if (c99)
    load_usage_name_table(&usage_library_names, usage_names_c99_library);
  if (target_family == tf_vt) {
    load_usage_name_table(&usage_library_names, usage_names_vt_library);
    load_usage_name_table(&usage_intrinsic_names, usage_names_vt_intrinsics);
  } else if (target_family == tf_qk500) {
    load_usage_name_table(&usage_library_names, usage_names_qk500_library);
    load_usage_name_table(&usage_intrinsic_names, usage_names_qk500_intrinsics);
  } else if (target_family == tf_zm16) {
    load_usage_name_table(&usage_library_names, usage_names_zm16_library);
    load_usage_name_table(&usage_intrinsic_names, usage_names_zm16_intrinsics);
  }
}

void record_library_name_use(const char *name) {
  if (name == nullptr || counting_entry() == nullptr)
    return;
  // The library set is tried first, so a name in both sets counts only as a library name.
  if (usage_library_names.count(name) != 0)
    ++current_library_names()[name];
  else if (usage_intrinsic_names.count(name) != 0)
    ++current_intrinsic_names()[name];
}
