// The cfront modes' promotion of internal file-scope types at a unit's wrap-up, on IL made
// by hand: a class with members that need external linkage becomes external with the
// types of its fields and its static data members; then the internal types that external
// variables use do too; a type nothing external uses stays internal.
#include <gtest/gtest.h>

#include "class_decl.h"
#include "il_test_support.h"

namespace {

class CfrontTypeLinkage : public ::testing::Test {
 protected:
  void SetUp() override {
    start_primary_unit(tf_qk500, lm_cplusplus);
    cfront_3_0 = 1;
  }
  void TearDown() override { cfront_3_0 = 0; }

  a_type_ptr internal_type(a_type_kind kind, const char *name) {
    a_type_ptr t = alloc_type(kind);
    if (kind == tk_integer) {
      t->variant.integer.int_kind = ik_int;
      t->variant.integer.is_enum = 1;
    }
    t->source_corresp.name = name;
    t->source_corresp.name_linkage = nlk_internal;
    add_to_types_list_of_scope(t, il_header.file_scope);
    return t;
  }

  a_variable_ptr variable(a_type_ptr type, a_type_ptr member_of) {
    a_variable_ptr v = alloc_variable(member_of != nullptr ? sc_extern : sc_unspecified);
    v->type = type;
    v->source_corresp.name_linkage = nlk_cpp;
    if (member_of != nullptr) {
      v->source_corresp.is_class_member = 1;
      v->source_corresp.parent = member_of;
    }
    add_to_variables_list_of_scope(v, il_header.file_scope);
    return v;
  }
};

TEST_F(CfrontTypeLinkage, ClassesWithStaticMembersAndTheTypesExternalVariablesUseBecomeExternal) {
  a_type_ptr mode = internal_type(tk_integer, "Mode");
  a_type_ptr device = internal_type(tk_struct, "Device");
  a_field_ptr field = alloc_field();
  field->type = mode;
  device->variant.class_struct_union.field_list = field;
  a_variable_ptr count = variable(t_int(), device);
  a_type_ptr port = internal_type(tk_struct, "Port");
  variable(ptr(port), nullptr);
  a_type_ptr lonely = internal_type(tk_struct, "Lonely");

  promote_externally_used_types();

  EXPECT_EQ(device->source_corresp.name_linkage, nlk_cpp);
  EXPECT_EQ(mode->source_corresp.name_linkage, nlk_cpp);
  EXPECT_EQ(count->source_corresp.name_linkage, nlk_cpp);
  EXPECT_EQ(count->storage_class, sc_extern); // declared, not defined
  EXPECT_EQ(port->source_corresp.name_linkage, nlk_cpp);
  EXPECT_EQ(lonely->source_corresp.name_linkage, nlk_internal);
}

TEST_F(CfrontTypeLinkage, WithoutAClassThatNeedsItNoVariableIsWalked) {
  a_type_ptr port = internal_type(tk_struct, "Port");
  variable(ptr(port), nullptr);

  promote_externally_used_types();

  EXPECT_EQ(port->source_corresp.name_linkage, nlk_internal);
}

} // namespace
