// What the window's progress points cost: the same conversion started by
// the window's Start button (its presenter sets the caption and lets the
// events through at every point) and by a run whose observer does nothing,
// by turns, on Qt's offscreen platform unless another is asked for.
//
//   ranvelt-window-progress-bench [--runs N] DATABASE [DIRECTION FORMAT ENCODING]...
//
// DIRECTION 0 Thai-to-Japanese or 1 Japanese-to-Thai, FORMAT and ENCODING
// the list indices of the window (default: both directions, Csv, UTF-8).
// Prints one line per conversion: the medians and the window's share over
// the run alone (the median of the pairs' ratios).
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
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

struct Quiet final : ranvelt::RunObserver {
  void Started(ranvelt::DicType) override {}
  void Progress(ranvelt::RunPhase, std::int64_t) override {}
  void Failed(const ranvelt::RunFailure&) override { std::fputs("the run failed\n", stderr); }
  void Finished(const ranvelt::RunEnd&) override {}
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

template <typename F>
double TimeMs(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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
  window.txtFileName[1]->setText(QString::fromStdString(out.string()));
  Quiet quiet;
  ranvelt::ConversionRun bare(quiet);
  for (const auto& [direction, format, encoding] : cases) {
    window.optDicType[direction]->click();
    window.cmbFormat->setCurrentIndex(format);
    window.cmbEncoding->setCurrentIndex(encoding);
    const ranvelt::ConversionOptions options = window.CurrentOptions();
    std::vector<double> windowMs, bareMs, ratios;
    // One of each first, not counted.
    for (int r = -1; r < runs; ++r) {
      // Each first every other turn, so that neither gains by its place.
      double w = 0, b = 0;
      for (int k = 0; k < 2; ++k) {
        std::filesystem::remove(out);
        if ((k + r) % 2 == 0) {
          w = TimeMs([&] { window.cmdStart->click(); });
        } else {
          b = TimeMs([&] { bare.RunConversion(window.database(), options, args[0], out); });
        }
      }
      if (r < 0) continue;
      windowMs.push_back(w);
      bareMs.push_back(b);
      ratios.push_back(w / b);
    }
    // The ratio of each pair, so that a drift of the machine's speed
    // between pairs does not count.
    std::printf("direction=%d format=%d encoding=%d window_ms=%.2f bare_ms=%.2f window_share_pct=%.2f runs=%d\n",
                direction, format, encoding, Median(windowMs), Median(bareMs), 100 * (Median(ratios) - 1), runs);
  }
  std::filesystem::remove(out);
  return 0;
}
