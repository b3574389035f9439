/*
 * Pins down the text rules of the path helpers with tables of inputs and exact results. Folders
 * are joined with forward slashes, dot segments are resolved, and a path is split into folder,
 * name and extension by looking at its characters. The wildcard test is the one that needs real
 * files, which it makes in a TempFolder, so the other tests may use paths that do not exist.
 */
#include "qkcc/PathUtil.h"
#include "TestContext.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(PathUtil, CombineAndNormalize) {
  struct Case {
    const wchar_t *base, *path, *expected;
  } cases[] = {
      {L"/inst/bin/qkcc", L"../..", L"/inst"},
      {L"/inst/bin/qkcc", L"../qkasm", L"/inst/bin/qkasm"},
      {L"/a", L"/b", L"/b"},
      {L"/a/", L"b", L"/a/b"},
      {L"/a", L"", L"/a"},
      {L"", L"x/./y/../z", L"x/z"},
      {L"/", L"..", L"/"},
      {L"rel", L"../../x", L"../x"},
      {L"C:\\w\\src", L"main.c", L"C:/w/src/main.c"},
      {L"/a//b", L"c/", L"/a/b/c/"},
  };
  // The base counts as a folder even when it looks like a program: /inst/bin/qkcc with ../qkasm
  // gives /inst/bin/qkasm. An absolute second path replaces the base, and a trailing slash
  // survives.
  for (const Case &c : cases)
    EXPECT_EQ(combinePath(c.base, c.path), c.expected) << c.base << L" + " << c.path;
  EXPECT_EQ(normalizePath(L"../../x"), L"../../x");
  // Going up from the root stays at the root, while a relative path keeps the steps it cannot
  // resolve.
  EXPECT_EQ(normalizePath(L"/../x"), L"/x");
  EXPECT_EQ(normalizePath(L"a/./b/../c"), L"a/c");
  EXPECT_EQ(normalizePath(L"./"), L"");
}

TEST(PathUtil, PartsAndComparison) {
  EXPECT_EQ(folderPart(L"/w/src/main.c"), L"/w/src");
  EXPECT_EQ(folderPart(L"main.c"), L"");
  EXPECT_EQ(fileNamePart(L"/w/src/main.c"), L"main.c");
  EXPECT_EQ(fileNamePart(L"/w/src/"), L"");
  EXPECT_EQ(extensionPart(L"dir.x/file"), L"");
  // A leading dot belongs to the name, so .profile has no extension, and a dot in a folder name
  // does not count either.
  EXPECT_EQ(extensionPart(L".profile"), L"");
  EXPECT_EQ(extensionPart(L"a.b.C"), L"C");
  EXPECT_TRUE(samePath(L"/a//b", L"/a/b"));
  EXPECT_TRUE(samePath(L"\\a\\b", L"/a/b"));
  EXPECT_FALSE(samePath(L"/A/b", L"/a/b"));
  EXPECT_FALSE(samePath(L"/a", L"/a/"));
  EXPECT_TRUE(samePath(L"", L""));
  EXPECT_FALSE(samePath(L"", L"a"));
}

TEST(PathUtil, DeriveNameCutsTheLastComponentAtItsLastDot) {
  struct Case {
    const wchar_t *path, *ext, *expected;
  } cases[] = {
      {L"/src/main.c", L"cmd", L"/src/main.cmd"},
      {L"a.b.c", L"obj", L"a.b.obj"},
      {L".profile", L"i", L".profile.i"},
      {L"dir.x/file", L"i", L"dir.x/file.i"},
      {L"main.obj", L"drv.ud", L"main.drv.ud"},
      {L"a.c", L"", L"a."},
      {L"a.c", nullptr, L"a"},
  };
  // An empty extension still leaves the dot, giving "a.", but a null one removes the dot too,
  // giving "a".
  for (const Case &c : cases) {
    std::wstring path = c.path;
    deriveName(path, c.ext);
    EXPECT_EQ(path, c.expected) << c.path;
  }
}

TEST(PathUtil, NameValueAndCommaLists) {
  std::wstring name, value = L"old";
  EXPECT_EQ(splitNameValue(L"", name, value), 0);
  EXPECT_EQ(splitNameValue(L"-v", name, value), 1);
  EXPECT_EQ(name, L"-v");
  EXPECT_EQ(splitNameValue(L"-Xfoo=", name, value), 2);
  // An empty value after the equals sign leaves the caller's value untouched, so the text set at
  // the start is still there.
  EXPECT_EQ(value, L"old");
  EXPECT_EQ(splitNameValue(L"=x", name, value), 3);
  EXPECT_EQ(name, L"");
  EXPECT_EQ(value, L"x");

  std::vector<std::wstring> list;
  // Quotes keep blanks and are dropped, and empty items vanish. Text between a closing quote and
  // the next comma is lost, as the second list shows.
  splitCommaList(L"a,\"b c\",,d,", list);
  EXPECT_EQ(list, (std::vector<std::wstring>{L"a", L"b c", L"d"}));
  list.clear();
  splitCommaList(L"\"x\"tail,y", list);
  EXPECT_EQ(list, (std::vector<std::wstring>{L"x", L"y"}));
}

TEST(PathUtil, WildcardsMatchFilesOfTheNamePartOnly) {
  TempFolder dir;
  std::ofstream(dir.path + "/b.c") << "";
  std::ofstream(dir.path + "/a.c") << "";
  std::ofstream(dir.path + "/a.h") << "";
  mkdir((dir.path + "/x.c").c_str(), 0700);
  std::wstring folder(dir.path.begin(), dir.path.end());
  std::vector<std::wstring> list;
  expandWildcards(folder + L"/*.c", list);
  // The result is sorted, since b.c was created first, and the folder x.c is left out although its
  // name matches.
  EXPECT_EQ(list, (std::vector<std::wstring>{folder + L"/a.c", folder + L"/b.c"}));
  expandWildcards(folder + L"*/a.c", list);
  // The two earlier entries are gone, so a call replaces the list instead of adding to it.
  EXPECT_TRUE(list.empty());
  expandWildcards(L"plain.c", list);
  EXPECT_EQ(list, std::vector<std::wstring>{L"plain.c"});
}
