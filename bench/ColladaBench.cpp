// ColladaBench - loading a generated COLLADA document of about 100,000 triangles through the engine's COLLADA
// loader in an explicit-mode world against OpenCOLLADA parsing it into a writer that keeps nothing; main thread.
// BM_LoadAgainstParse gives the two in alternating rounds of one run and the ratio of their medians.
#include <COLLADAFWIWriter.h>
#include <COLLADAFWRoot.h>
#include <COLLADASaxFWLLoader.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Resource/Content.h"
#include "Engine/Resource/ContentLoader.h"
#include "Engine/Resource/ContentManager.h"
#include "Engine/Resource/testing/ColladaDocument.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/Log.h"

namespace {

using namespace orvane::engine;
using orvane::testing::ColladaDocument;

/// Quads per side of the grid: 2 x 224 x 224 = 100,352 triangles.
const int SIDE = 224;

/// The plain library's share of a load: every callback accepts and drops what it is given.
class EmptyWriter : public COLLADAFW::IWriter {
 public:
  // COLLADAFW::IWriter
  void cancel(const COLLADAFW::String&) override {}
  void start() override {}
  void finish() override {}
  bool writeGlobalAsset(const COLLADAFW::FileInfo*) override { return true; }
  bool writeScene(const COLLADAFW::Scene*) override { return true; }
  bool writeVisualScene(const COLLADAFW::VisualScene*) override { return true; }
  bool writeLibraryNodes(const COLLADAFW::LibraryNodes*) override { return true; }
  bool writeGeometry(const COLLADAFW::Geometry*) override { return true; }
  bool writeMaterial(const COLLADAFW::Material*) override { return true; }
  bool writeEffect(const COLLADAFW::Effect*) override { return true; }
  bool writeCamera(const COLLADAFW::Camera*) override { return true; }
  bool writeImage(const COLLADAFW::Image*) override { return true; }
  bool writeLight(const COLLADAFW::Light*) override { return true; }
  bool writeAnimation(const COLLADAFW::Animation*) override { return true; }
  bool writeAnimationList(const COLLADAFW::AnimationList*) override { return true; }
  bool writeSkinControllerData(const COLLADAFW::SkinControllerData*) override { return true; }
  bool writeController(const COLLADAFW::Controller*) override { return true; }
  bool writeFormulas(const COLLADAFW::Formulas*) override { return true; }
  bool writeKinematicsScene(const COLLADAFW::KinematicsScene*) override { return true; }
};

/// A textured grid with normals, one material and one node, written once per process.
const std::string& documentPath() {
  static const std::string path = [] {
    std::vector<float> positions, normals = {0, 0, 1}, uvs;
    for (int y = 0; y <= SIDE; ++y)
      for (int x = 0; x <= SIDE; ++x) {
        positions.insert(positions.end(), {static_cast<float>(x), static_cast<float>(y), 0.0f});
        uvs.insert(uvs.end(), {static_cast<float>(x) / SIDE, static_cast<float>(y) / SIDE});
      }
    std::string p;
    auto corner = [&](int x, int y) {
      const std::string index = std::to_string(y * (SIDE + 1) + x);
      p += index + " 0 " + index + " ";
    };
    for (int y = 0; y < SIDE; ++y)
      for (int x = 0; x < SIDE; ++x) {
        corner(x, y), corner(x + 1, y), corner(x + 1, y + 1);
        corner(x, y), corner(x + 1, y + 1), corner(x, y + 1);
      }
    ColladaDocument document;
    document.effect("Paint", "phong", ColladaDocument::colour("diffuse", 0.5f, 0.5f, 0.5f))
        .material("PaintMat", "Paint")
        .geometry("Grid", "Grid", positions, normals, uvs,
                  ColladaDocument::primitive("triangles", "paint", 2 * SIDE * SIDE, true, true, p))
        .node(ColladaDocument::nodeXml("Ground", "Ground",
                                       ColladaDocument::instanceGeometry("Grid", {{"paint", "PaintMat"}})));
    const std::string file =
        std::filesystem::temp_directory_path().string() + "/ColladaBench-" + std::to_string(::getpid()) + ".dae";
    document.write(file);
    // Removed when the process ends.
    static const struct Remover {
      std::string file;
      ~Remover() { std::remove(file.c_str()); }
    } remover{file};
    return file;
  }();
  return path;
}

/// OpenCOLLADA's parse of the document into the empty writer; false when it cannot read it.
bool parse(const std::string& path) {
  EmptyWriter writer;
  COLLADASaxFWL::Loader loader;
  COLLADAFW::Root root(&loader, &writer);
  return root.loadDocument(path);
}

/// One load and unload through the engine's loader; false when it cannot read the document.
bool loadAndUnload(ContentLoader& loader, const std::string& path) {
  Content* content = loader.load("Ground", path.c_str());
  if (!content) return false;
  loader.unload(content);
  return true;
}

/// An explicit-mode world without renderer output or sound, its log closed: the loader logs every load.
std::unique_ptr<WorldManager> makeWorld() {
  orvane::common::Log::close();
  return std::make_unique<WorldManager>("ColladaBench", Renderer::RENDER_IMPL_NULL, false,
                                        AudioManager::IMPLEMENTATION_NONE);
}

ContentLoader& colladaLoader(WorldManager& world) {
  return *world.getContentManager()->getContentLoader(ContentManager::LOADER_ID_COLLADA);
}

void BM_OpenColladaParse(benchmark::State& state) {
  const std::string& path = documentPath();
  for (auto _ : state)
    if (!parse(path)) state.SkipWithError("OpenCOLLADA could not read the document");
  state.counters["triangles"] = 2.0 * SIDE * SIDE;
}
BENCHMARK(BM_OpenColladaParse)->Unit(benchmark::kMillisecond);

void BM_ColladaLoaderLoad(benchmark::State& state) {
  const std::string& path = documentPath();
  std::unique_ptr<WorldManager> world = makeWorld();
  ContentLoader& loader = colladaLoader(*world);
  for (auto _ : state)
    if (!loadAndUnload(loader, path)) {
      state.SkipWithError("the loader could not read the document");
      break;
    }
  state.counters["triangles"] = 2.0 * SIDE * SIDE;
}
BENCHMARK(BM_ColladaLoaderLoad)->Unit(benchmark::kMillisecond);

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// Parse and load in turns within each round (the order alternating), so that both see the same
/// machine load; the time is the load's, the counters the medians and their ratio. Two untimed rounds
/// warm up the file cache, the allocator and the world.
void BM_LoadAgainstParse(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string& path = documentPath();
  std::unique_ptr<WorldManager> world = makeWorld();
  ContentLoader& loader = colladaLoader(*world);
  for (int i = 0; i < 2; ++i)
    if (!parse(path) || !loadAndUnload(loader, path)) {
      state.SkipWithError("the document could not be read");
      return;
    }
  std::vector<double> parses, loads;
  auto timed = [](auto work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  for (auto _ : state) {
    const bool parseFirst = parses.size() % 2 == 0;
    if (parseFirst) parses.push_back(timed([&] { parse(path); }));
    loads.push_back(timed([&] { loadAndUnload(loader, path); }));
    if (!parseFirst) parses.push_back(timed([&] { parse(path); }));
    state.SetIterationTime(loads.back());
  }
  state.counters["parse_ms"] = median(parses) * 1e3;
  state.counters["load_ms"] = median(loads) * 1e3;
  state.counters["load_over_parse"] = median(loads) / median(parses);
}
BENCHMARK(BM_LoadAgainstParse)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(41);

}  // namespace
