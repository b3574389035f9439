# CMake generated Testfile for 
# Source directory: /work/wt/cxx61c
# Build directory: /work/wt/cxx61c/build2
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("platform")
subdirs("usagedata")
subdirs("driver")
subdirs("frontend")
subdirs("assembler")
subdirs("linker")
subdirs("collector")
subdirs("outside")
subdirs("data")
subdirs("examples")
