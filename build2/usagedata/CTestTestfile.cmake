# CMake generated Testfile for 
# Source directory: /work/wt/cxx61c/usagedata
# Build directory: /work/wt/cxx61c/build2/usagedata
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/cxx61c/build2/usagedata/usagedata_tests[1]_include.cmake")
