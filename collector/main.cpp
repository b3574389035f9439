/*
 * Hands the command line to runCollector and returns its result as exit status.
 */
#include "Collector.h"

int main(int argc, char **argv) {
  return runCollector(argc, argv);
}
