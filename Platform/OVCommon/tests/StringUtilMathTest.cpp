// StringUtil: text forms of the math types and splitting file names.
#include <gtest/gtest.h>

#include <string>

#include "OVCommon/BoundingBox.h"
#include "OVCommon/Matrix4.h"
#include "OVCommon/StringUtil.h"
#include "OVCommon/Transform.h"
#include "OVCommon/Vector2.h"
#include "OVCommon/Vector4.h"

using orvane::common::BoundingBox;
using orvane::common::Matrix4;
using orvane::common::Quaternion;
using orvane::common::StringUtil;
using orvane::common::Transform;
using orvane::common::Vector2;
using orvane::common::Vector3;
using orvane::common::Vector4;

TEST(StringUtil, TextFormsOfTheMathTypes) {
  EXPECT_EQ(StringUtil::toString(Vector2(1, -2.5f)), "(1, -2.5)");
  // Numbers are written in their short form: trailing zeros are dropped and a million switches to
  // an exponent.
  EXPECT_EQ(StringUtil::toString(Vector3(0.5f, 1e6f, -3)), "(0.5, 1e+06, -3)");
  EXPECT_EQ(StringUtil::toString(Vector4::BLUE), "(0, 0, 1, 1)");
  EXPECT_EQ(StringUtil::toString(Quaternion(1, 0, 0.25f, 0)), "(1, 0, 0.25, 0)");  // w first
  Matrix4 m;
  m.setTrans(Vector3(5, 6, 7));
  // Written row by row, so the translation appears as the last number of the first three rows.
  EXPECT_EQ(StringUtil::toString(m), "((1, 0, 0, 5), (0, 1, 0, 6), (0, 0, 1, 7), (0, 0, 0, 1))");
  // The angular velocity is not given here and prints as the identity quaternion, its default.
  EXPECT_EQ(
      StringUtil::toString(Transform(Vector3(1, 2, 3), Vector3(2, 2, 2), Quaternion::IDENTITY, Vector3(0, -1, 0))),
      "(position (1, 2, 3), scale (2, 2, 2), orientation (1, 0, 0, 0), linear velocity (0, -1, 0), "
      "angular velocity (1, 0, 0, 0))");
  EXPECT_EQ(StringUtil::toString(BoundingBox(Vector3(-1, -1, -1), Vector3(1, 2, 3))),
            "(lower (-1, -1, -1), upper (1, 2, 3))");
  // A default box contains nothing and has no corners worth printing, so it gets its own text.
  EXPECT_EQ(StringUtil::toString(BoundingBox()), "(empty)");
}

TEST(StringUtil, SplitFilenames) {
  struct Case {
    const char* name;
    const char* basename;
    const char* extension;
    const char* path;
    const char* fullBasename;  // the splitFilename base name, with its extension
  };
  // Backslashes become slashes and the path keeps its final one, so path plus name gives the full
  // name again. The extension starts after the last dot: archive.tar.gz splits into archive.tar
  // and gz. A dot in a folder name does not count, as dir.d/file shows, and a name ending in a
  // slash leaves the file parts empty.
  const Case cases[] = {
      {"Media/scenes/room.osm", "room", "osm", "Media/scenes/", "room.osm"},
      {"Media\\scenes\\pack.zip", "pack", "zip", "Media/scenes/", "pack.zip"},
      {"plain", "plain", "", "", "plain"},
      {"archive.tar.gz", "archive.tar", "gz", "", "archive.tar.gz"},
      {"/abs/dir/", "", "", "/abs/dir/", ""},
      {"dir.d/file", "file", "", "dir.d/", "file"},
  };
  for (const Case& c : cases) {
    std::string basename, extension, path;
    // The results come back through the three strings, which start empty for each row.
    StringUtil::splitFullFilename(c.name, basename, extension, path);
    EXPECT_EQ(basename, c.basename) << c.name;
    EXPECT_EQ(extension, c.extension) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
    // Reuses basename and path, so the call must replace the old contents: room becomes room.osm.
    StringUtil::splitFilename(c.name, basename, path);
    EXPECT_EQ(basename, c.fullBasename) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
  }
}
