#pragma once
// The whole run of qkusage: options, inputs, collection file, dump. Returns 0; every
// failure ends the process with the exit code of its message.
int runCollector(int argc, char **argv);
