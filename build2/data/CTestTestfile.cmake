# CMake generated Testfile for 
# Source directory: /work/wt/cxx61c/data
# Build directory: /work/wt/cxx61c/build2/data
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
