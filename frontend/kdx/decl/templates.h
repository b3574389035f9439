// C++ class templates: template headers and their parameters, class template definitions
// kept as cached tokens, instances named by a template name and an argument list, and the
// instantiation of an instance by replaying the cached definition with the parameters bound
// to the instance's arguments.
#ifndef KDX_TEMPLATES_H
#define KDX_TEMPLATES_H

#include "il.h"
#include "symbol_tbl.h"

// A declaration at "template" (or "export template").
void template_declaration();

// At a class template's name in a type specifier: reads the name and its argument list and
// gives the instance's class type (made on first use, complete only once instantiated); the
// name alone inside its own instance stands for that instance. Error type after a message.
a_type_ptr scan_class_template_instance(a_symbol *templ);

// A declaration at "template" of a function template is kept as tokens; a call deduces the
// template's arguments from the argument types and gets the instance's routine (declared
// at once, its body parsed at the end of the unit), or null when nothing could be deduced.
struct an_operand_holder;
a_symbol *function_template_instance_for_call(a_symbol *templ, an_operand_holder *arguments);
// The bodies of the function template instances that calls needed.
void define_pending_function_instances();

// Whether the class type is an instance whose instantiation ended in error 456: its users
// give no message of their own.
a_boolean instantiation_failed(a_type_ptr type);

#endif
