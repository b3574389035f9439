// The prototype of a template: its definition read once where it stands, with its
// parameters bound to stand-ins, to report the errors that no argument list can mend.
#pragma once

// Runs read(data) in a forked child, so that nothing the reading declares, marks or
// instantiates reaches the unit, with only the messages that do not depend on the
// template's parameters kept; the kept messages are written and counted here. A reading
// that crashes, hangs or stops is taken as reporting nothing. Returns the errors reported.
int report_prototype_errors(void (*read)(void *data), void *data);
