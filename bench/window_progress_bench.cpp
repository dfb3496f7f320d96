// What the window's progress points cost: the same conversion shown through
// the window (its presenter sets the caption and lets the events through at
// the points) and through an observer that does nothing, by turns, on Qt's
// offscreen platform unless another is asked for. Both arms are runs of
// their own made afresh for every conversion: a run object kept from one
// conversion to the next keeps its buffers where they first fell, and two
// such objects ran a tenth apart with the same observer.
//
//   ranvelt-window-progress-bench [--runs N] DATABASE [DIRECTION FORMAT ENCODING]...
//
// DIRECTION 0 Thai-to-Japanese or 1 Japanese-to-Thai, FORMAT and ENCODING
// the list indices of the window (default: both directions, Csv, UTF-8).
// Prints one line per conversion: the medians of both arms, the window's
// share over the run alone (the median of the pairs' ratios), and the time
// spent in the window's handling of the points over the rest of the same
// run (its median), which no drift between the arms touches: of all the
// points, and of all but the first, whose pump draws the window disabled as
// a run shows it (a cost of the run's start, the same for any size); and
// the time the window took at the run's start and end.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/conversion_run.h"
#include "ui/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Quiet final : ranvelt::RunObserver {
  void Started(ranvelt::DicType) override {}
  void Progress(ranvelt::RunPhase, std::int64_t) override {}
  void Failed(const ranvelt::RunFailure&) override { std::fputs("the run failed\n", stderr); }
  void Finished(const ranvelt::RunEnd&) override {}
};

// Hands every event on to another observer (the window), timing its
// handling of the points.
struct Timed final : ranvelt::RunObserver {
  explicit Timed(ranvelt::RunObserver& o) : inner(o) {}
  void Started(ranvelt::DicType direction) override {
    inPoints = first = {};
    points = 0;
    const auto start = Clock::now();
    inner.Started(direction);
    atEnds = Clock::now() - start;
  }
  void Progress(ranvelt::RunPhase phase, std::int64_t percent) override {
    const auto start = Clock::now();
    inner.Progress(phase, percent);
    const auto spent = Clock::now() - start;
    inPoints += spent;
    if (points++ == 0) first = spent;
  }
  void Failed(const ranvelt::RunFailure& failure) override {
    std::fputs("the run failed\n", stderr);
    inner.Failed(failure);
  }
  void Finished(const ranvelt::RunEnd& end) override {
    const auto start = Clock::now();
    inner.Finished(end);
    atEnds += Clock::now() - start;
  }

  ranvelt::RunObserver& inner;
  Clock::duration inPoints{};
  Clock::duration first{};   // the first point: it draws the window as a run shows it
  Clock::duration atEnds{};  // in the start and the end of the run
  std::int64_t points = 0;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One conversion by a run made for it; the milliseconds it took.
double TimedRun(ranvelt::RunObserver& observer, const ranvelt::DictionaryDatabase& db,
                const ranvelt::ConversionOptions& options, const std::string& input,
                const std::filesystem::path& out) {
  std::filesystem::remove(out);
  // What the window's idle loop would have drawn since the last run.
  QCoreApplication::processEvents();
  ranvelt::ConversionRun run(observer);
  const auto start = Clock::now();
  run.RunConversion(db, options, input, out);
  return Ms(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  int runs = 11;
  if (args.size() >= 2 && args[0] == "--runs") {
    runs = std::atoi(args[1].c_str());
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty() || (args.size() - 1) % 3 != 0 || runs < 1) {
    std::fputs("usage: ranvelt-window-progress-bench [--runs N] DATABASE [DIRECTION FORMAT ENCODING]...\n", stderr);
    return 2;
  }
  std::vector<std::array<int, 3>> cases;
  for (std::size_t i = 1; i + 2 < args.size(); i += 3)
    cases.push_back({std::atoi(args[i].c_str()), std::atoi(args[i + 1].c_str()), std::atoi(args[i + 2].c_str())});
  if (cases.empty()) cases = {{0, 1, 1}, {1, 1, 1}};

  const std::filesystem::path out = std::filesystem::temp_directory_path() / "ranvelt-window-progress-bench.out";
  ranvelt::frmMain window;
  window.messageHook = [](const ranvelt::Text&, ranvelt::MessageIcon icon, const ranvelt::Text&) {
    if (icon == ranvelt::MessageIcon::Error) std::fputs("the window showed an error\n", stderr);
  };
  window.show();
  window.txtFileName[0]->setText(QString::fromStdString(args[0]));
  if (window.database().empty()) {
    std::fprintf(stderr, "cannot load %s\n", args[0].c_str());
    return 1;
  }
  Quiet quiet;
  Timed timed(window);
  // What timing a point costs by itself, taken off the window's time.
  double timingMsPerPoint = 0;
  {
    Timed timedQuiet(quiet);
    constexpr int kPoints = 1000000;
    timedQuiet.Started(ranvelt::DicType::ThaiToJapanese);
    for (int i = 0; i < kPoints; ++i) timedQuiet.Progress(ranvelt::RunPhase::WritingThaiJapanese, i / 10000);
    timingMsPerPoint = Ms(timedQuiet.inPoints) / kPoints;
  }
  for (const auto& [direction, format, encoding] : cases) {
    window.optDicType[direction]->click();
    window.cmbFormat->setCurrentIndex(format);
    window.cmbEncoding->setCurrentIndex(encoding);
    const ranvelt::ConversionOptions options = window.CurrentOptions();
    std::vector<double> windowMs, bareMs, ratios, pointsMs, pointShares, laterShares, firstMs, endsMs;
    // One pair first, not counted; then each arm first every other pair,
    // so that neither gains by its place.
    for (int r = -1; r < runs; ++r) {
      double w = 0, b = 0;
      for (const bool windowTurn : {r % 2 == 0, r % 2 != 0}) {
        if (windowTurn) {
          w = TimedRun(timed, window.database(), options, args[0], out);
        } else {
          b = TimedRun(quiet, window.database(), options, args[0], out);
        }
      }
      if (r < 0) continue;
      const double points = Ms(timed.inPoints) - static_cast<double>(timed.points) * timingMsPerPoint;
      windowMs.push_back(w);
      bareMs.push_back(b);
      // The ratio of each pair, so that a drift of the machine's speed
      // between pairs does not count.
      ratios.push_back(w / b);
      pointsMs.push_back(points);
      pointShares.push_back(points / (w - points));
      laterShares.push_back((points - Ms(timed.first)) / (w - points));
      firstMs.push_back(Ms(timed.first));
      endsMs.push_back(Ms(timed.atEnds));
    }
    std::printf(
        "direction=%d format=%d encoding=%d window_ms=%.2f bare_ms=%.2f window_share_pct=%.2f points_ms=%.3f "
        "points_share_pct=%.2f first_point_ms=%.3f later_points_share_pct=%.2f start_end_ms=%.3f runs=%d\n",
        direction, format, encoding, Median(windowMs), Median(bareMs), 100 * (Median(ratios) - 1), Median(pointsMs),
        100 * Median(pointShares), Median(firstMs), 100 * Median(laterShares), Median(endsMs), runs);
  }
  std::filesystem::remove(out);
  return 0;
}
