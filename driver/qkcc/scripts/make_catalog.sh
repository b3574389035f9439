#!/bin/sh
# Builds the installed message catalog (UTF-16LE, CR LF lines) from its UTF-8 source:
#   driver/qkcc/scripts/make_catalog.sh  (run from the repository root)
set -e
sed 's/$/\r/' driver/qkcc/catalog/qkcc_m932.txt | iconv -f UTF-8 -t UTF-16LE > data/bin/qkcc_m932.dat
