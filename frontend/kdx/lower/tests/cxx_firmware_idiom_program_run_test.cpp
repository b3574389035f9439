// C++98 programs in the idioms of embedded engineers and of C++98 libraries: compile-time
// computation and type lists, static members of nested templates, dispatch tables of member
// pointers, placement new in static storage, hierarchical state machines, strided iterators,
// local classes, casts across multiple bases, const overloads, default template arguments,
// injected friends, fixed-point formats, scope guards, acyclic visitors, intrusive hash
// tables, bit sets with proxies, ring buffers, delegates, CRC tables and copy-on-write; and
// static initialization across two units. On the bitcode route and on the C-text route each
// must print what its g++-12 -m32 -std=c++98 build prints and exit alike.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fe_run.h"

namespace {

struct a_firmware_idiom_program {
  const char *name; // the fixture file, without ".cc"
  const char *words = " --exceptions --rtti"; // qkfront options
};

const a_firmware_idiom_program firmware_idiom_programs[] = {
    // Factorial, Fibonacci, gcd, powers and log2 as enumerators and constants; a type list
    // with length, indexing, search, append, erase and its largest member; a tuple over it.
    {"typelist_metaprograms"},
    // Counters and values of an inner template of an outer template, static arrays of a
    // member class, a registry per tag, an explicitly specialized static member.
    {"nested_template_statics"},
    // Handler tables of member function pointers searched by name, settings through data
    // member pointers, member pointers as template arguments, through bases, overloaded.
    {"member_pointer_dispatch"},
    // An optional in aligned storage, a singleton in a static buffer destroyed explicitly,
    // a slot pool with a free list, an array built and destroyed element by element.
    {"placement_static_storage"},
    // A charger's hierarchical state machine: virtual entry, exit and handlers, events
    // passed to parents, transitions through the common ancestor.
    {"hierarchical_states"},
    // Random-access iterators with every operator over strided matrix views, a reverse
    // adaptor, sorting and binary search written against them.
    {"strided_iterators"},
    // Local classes implementing interfaces, as qsort callbacks, with enumerations, of one
    // name in two functions, and in member functions naming the class's types and statics.
    {"local_classes"},
    // Pointer adjustment through three bases, static and dynamic casts up, down and across,
    // dynamic_cast to void *, bad_cast from a reference cast, null pointers kept null.
    {"multiple_inheritance_casts"},
    // Const and non-const operator[], begin, front and accessors returning views or editors;
    // overloads on const references and pointers; constness kept through templates.
    {"const_overloads"},
    // Queues and sets whose capacity, element, comparator and policy have defaults, a default
    // template template argument, a mask computed from an earlier argument.
    {"default_template_arguments"},
    // Friends defined in class templates and found by argument-dependent lookup: a unit-tagged
    // quantity's operators, comparisons from a base template, friends reading two instances.
    {"injected_friends"},
    // Q-format numbers: conversions between formats, saturation, wide multiply and divide,
    // a square root, a PID step against its double-precision twin.
    {"q_format_fixed_point"},
    // A scope guard held by a const reference to a temporary, dismissed or run by a throw;
    // a descriptor handle; copy-and-swap leaving the target intact when a copy throws.
    {"scope_guards"},
    // Visitors found by dynamic_cast to per-element interfaces, a default for unknown
    // elements, collisions dispatched through a table of function pointers.
    {"acyclic_visitor"},
    // One element linked into two intrusive hash tables through data member pointers given
    // as template arguments; removal, iteration over buckets and a rehash.
    {"intrusive_hash_map"},
    // A bit set with a reference proxy, shifts and bitwise operators, and an interrupt
    // controller's pending and enabled masks.
    {"bitset_proxy"},
    // A power-of-two ring buffer checked at compile time, bulk reads and writes split at the
    // end of the storage, a framer of packets from a byte stream.
    {"spsc_ring_template"},
    // Delegates made from member function pointers as template arguments, const members and
    // free functions bound alike, an event whose handler unsubscribes while raised.
    {"delegates"},
    // CRC tables built on first use per polynomial, width and bit order, reflection by a
    // recursive template, incremental updates and the standard check values.
    {"crc_tables"},
    // A copy-on-write array: shared blocks, detaching writes through a proxy and data(),
    // const reads that never copy, counts of blocks and detaches.
    {"cow_array"},
};

std::string fixture_path(const std::string &name) {
  return std::string(QK_SOURCE_DIR) + "/frontend/kdx/lower/tests/fixtures/cxx_firmware_idiom_programs/" + name;
}

class CxxFirmwareIdiomPrograms : public ::testing::TestWithParam<a_firmware_idiom_program> {};

TEST_P(CxxFirmwareIdiomPrograms, RunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  const a_firmware_idiom_program &p = GetParam();
  expect_cpp_fixture_runs_as_gpp_on_both_routes("frontend/kdx/lower/tests/fixtures/cxx_firmware_idiom_programs",
                                                p.name, p.words);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CxxFirmwareIdiomPrograms, ::testing::ValuesIn(firmware_idiom_programs),
                         [](const ::testing::TestParamInfo<a_firmware_idiom_program> &info) {
                           return std::string(info.param.name);
                         });

// Objects of one unit register in a registry the other unit builds on first use, read that
// unit's constant-initialized objects, and share a log through a counter in the header; what
// the program prints does not depend on which unit is initialized first.
TEST(CxxFirmwareIdiomUnits, StaticInitializationAcrossTwoUnitsRunsAsGppBuildsIt) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  std::vector<std::pair<std::string, std::string>> files;
  // The fixtures are ".cc": the units are written as ".cpp" files, the main unit first.
  const std::pair<const char *, const char *> units[] = {
      {"main.cpp", "main.cc"}, {"drivers.cpp", "drivers.cc"}, {"registry.h", "registry.h"}};
  for (const auto &unit : units) {
    files.emplace_back(unit.first, read_file_text(fixture_path(std::string("static_init_units/") + unit.second)));
    ASSERT_NE(files.back().second, "") << unit.second;
  }
  expect_cpp_units_run_as_gpp(files, "", "static initialization across units");
}

} // namespace
