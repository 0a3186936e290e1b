/*
 * Draws the view's own mouse pointers in code and registers them with the screen. ViewCursorName
 * maps a cursor id to a shape name. ViewCursorHandle turns that name into a cursor through
 * MakeShape, builds each name's shape once and caches it under a mutex. RegisterViewCursors hands
 * every id from kFirstViewCursor to kLastViewCursor to Screen. MakeShape picks a painter function
 * by name; each one fills a TCursorPainter with strokes and then calls Make with the hot spot, and
 * only Make turns the recorded strokes into pixels.
 */
#include "engine/view/ViewCursors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace {
constexpr int kSize = 32;
constexpr std::uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// A 32 x 32 picture drawn as black strokes on a white halo, so it shows on any background.
class TCursorPainter {
 public:
  // Pixels that no stroke reaches stay 0.
  TCursorPainter() : pixels_(kSize * kSize, 0) {}

  void Line(int x1, int y1, int x2, int y2) { strokes_.push_back({x1, y1, x2, y2}); }
  void Rect(int x1, int y1, int x2, int y2) {
    Line(x1, y1, x2, y1);
    Line(x2, y1, x2, y2);
    Line(x2, y2, x1, y2);
    Line(x1, y2, x1, y1);
  }
  // Approximated by 24 chords; the end points are rounded to whole pixels.
  void Circle(int cx, int cy, int r) {
    const int n = 24;
    for (int i = 0; i < n; ++i) {
      double a = 2 * M_PI * i / n, b = 2 * M_PI * (i + 1) / n;
      Line(cx + int(std::lround(r * std::cos(a))), cy + int(std::lround(r * std::sin(a))),
           cx + int(std::lround(r * std::cos(b))), cy + int(std::lround(r * std::sin(b))));
    }
  }
  void Arrow(int x1, int y1, int x2, int y2) {
    Line(x1, y1, x2, y2);
    // The two head strokes run 5 pixels back from the tip, at plus and minus 0.6 radians from the
    // shaft's direction.
    double a = std::atan2(double(y2 - y1), double(x2 - x1));
    for (double side : {0.6, -0.6})
      Line(x2, y2, x2 - int(std::lround(5 * std::cos(a + side))), y2 - int(std::lround(5 * std::sin(a + side))));
  }
  // Each arm runs from gap to arm pixels off the centre, so a gap of 0 joins the four arms at the
  // centre.
  void Cross(int cx, int cy, int arm, int gap) {
    Line(cx - arm, cy, cx - gap, cy);
    Line(cx + gap, cy, cx + arm, cy);
    Line(cx, cy - arm, cx, cy - gap);
    Line(cx, cy + gap, cx, cy + arm);
  }
  void Badge(int x, int y, bool plus) {
    Line(x - 3, y, x + 3, y);
    if (plus) Line(x, y - 3, x, y + 3);
  }

  HCURSOR Make(int hotX, int hotY) {
    // Every white halo is drawn before any black stroke, so crossings stay black and the white
    // shows only as a 3 x 3 border around the lines.
    for (const auto& s : strokes_) Stroke(s, 1, kWhite);
    for (const auto& s : strokes_) Stroke(s, 0, kBlack);
    return CreateCursorFromPixels(kSize, kSize, hotX, hotY, pixels_);
  }

 private:
  struct TStroke {
    int x1, y1, x2, y2;
  };
  void Put(int x, int y, int halo, std::uint32_t c) {
    for (int dy = -halo; dy <= halo; ++dy)
      for (int dx = -halo; dx <= halo; ++dx) {
        int px = x + dx, py = y + dy;
        // Points off the 32 x 32 grid are dropped, so halos and arrow heads near an edge are
        // clipped.
        if (px >= 0 && py >= 0 && px < kSize && py < kSize) pixels_[std::size_t(py * kSize + px)] = c;
      }
  }
  void Stroke(const TStroke& s, int halo, std::uint32_t c) {
    // One point per step along the longer axis; for example (19, 19) to (28, 28) gives 9 steps and
    // 10 points. A zero-length stroke still plants one point, since t stays 0.
    int steps = std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1));
    for (int i = 0; i <= steps; ++i) {
      double t = steps ? double(i) / steps : 0;
      Put(int(std::lround(s.x1 + (s.x2 - s.x1) * t)), int(std::lround(s.y1 + (s.y2 - s.y1) * t)), halo, c);
    }
  }
  std::vector<TStroke> strokes_;
  std::vector<std::uint32_t> pixels_;
};

HCURSOR Magnifier(int sign) {
  TCursorPainter p;
  p.Circle(12, 12, 9);
  p.Line(19, 19, 28, 28);
  p.Line(20, 19, 29, 28);
  // Only the plus sign gets the vertical bar, so ZOOMMENO shows a minus and ZOOMPIU a plus.
  p.Badge(12, 12, sign > 0);
  return p.Make(12, 12);
}

HCURSOR Cross(const std::string& kind, int badge) {
  TCursorPainter p;
  if (kind == "CROCE") {
    p.Cross(15, 15, 15, 0);
  } else if (kind == "CROCE1") {
    p.Cross(15, 15, 12, 3);
  } else if (kind == "CROCE3") {
    p.Cross(15, 15, 11, 3);
    p.Rect(14, 14, 16, 16);
  } else {
    p.Cross(15, 15, 11, 2);
    p.Circle(15, 15, 6);
  }
  // The badge sits at the lower right, away from the hot spot at the centre.
  if (badge != 0) p.Badge(25, 25, badge > 0);
  return p.Make(15, 15);
}

HCURSOR Moving(const std::string& kind) {
  TCursorPainter p;
  auto both = [&](int x1, int y1, int x2, int y2) {
    // Both arrows start at the midpoint; for MOVE2 they run from (15, 15) to (5, 5) and to (26,
    // 26).
    p.Arrow((x1 + x2) / 2, (y1 + y2) / 2, x1, y1);
    p.Arrow((x1 + x2) / 2, (y1 + y2) / 2, x2, y2);
  };
  if (kind == "MOVE2") both(5, 5, 26, 26);
  if (kind == "MOVE1") both(26, 5, 5, 26);
  if (kind == "MOVEX") both(3, 15, 28, 15);
  if (kind == "MOVEY") both(15, 3, 15, 28);
  // MOVE matches none of the tests above, since each of them compares the whole name.
  if (kind == "MOVE") {
    both(3, 15, 28, 15);
    both(15, 3, 15, 28);
  }
  return p.Make(15, 15);
}

HCURSOR Tool(const std::string& kind) {
  TCursorPainter p;
  if (kind == "MANO") {
    p.Rect(9, 14, 23, 27);
    for (int x : {10, 14, 18, 22}) p.Line(x, 14, x, 5);
    p.Line(9, 18, 4, 13);
    return p.Make(15, 15);
  }
  if (kind == "PENNA") {
    p.Line(2, 29, 24, 7);
    p.Line(5, 29, 27, 7);
    p.Line(24, 7, 27, 4);
    return p.Make(2, 29);
  }
  // GOMMA, the eraser.
  p.Line(3, 22, 17, 8);
  p.Line(17, 8, 26, 17);
  p.Line(26, 17, 12, 31);
  p.Line(12, 31, 3, 22);
  p.Line(8, 17, 17, 26);
  return p.Make(6, 25);
}

// The numbered cursors: a cross with as many dots as the number's last digit.
HCURSOR Numbered(int number) {
  TCursorPainter p;
  p.Cross(15, 15, 9, 2);
  // For 1799, i runs from 0 to 9 and draws two-pixel marks at x = 2, 5, ..., 29 on rows 29 and 30.
  for (int i = 0; i <= number % 10; ++i) p.Line(2 + 3 * i, 29, 2 + 3 * i, 30);
  return p.Make(15, 15);
}

HCURSOR MakeShape(const std::string& name) {
  if (name == "ZOOMMENO") return Magnifier(-1);
  if (name == "ZOOMPIU") return Magnifier(1);
  if (name == "MANO" || name == "PENNA" || name == "GOMMA") return Tool(name);
  if (name.rfind("MOVE", 0) == 0) return Moving(name);
  if (name.rfind("CROCE", 0) == 0) {
    // A trailing sign is stripped and becomes the badge; CROCE3+ becomes Cross("CROCE3", 1), and
    // CROCE2- becomes Cross("CROCE2", -1).
    int badge = name.back() == '+' ? 1 : name.back() == '-' ? -1 : 0;
    return Cross(badge ? name.substr(0, name.size() - 1) : name, badge);
  }
  // Names that match none of the above are read as numbers, such as the "1795" that ViewCursorName
  // gives for id 1797.
  return Numbered(std::atoi(name.c_str()));
}
}  // namespace

std::string ViewCursorName(TCursor Id) {
  static const char* const kFixed[] = {"ZOOMMENO", "ZOOMPIU", "CROCE",   "GOMMA",   "MANO",    "PENNA",
                                       "CROCE1",   "CROCE3",  "MOVE2",   "MOVEY",   "MOVE1",   "MOVEX",
                                       "MOVE",     "CROCE3+", "CROCE3-", "CROCE2",  "CROCE2+", "CROCE2-",
                                       "CROCE2-"};
  // The table holds 19 names for ids 1778 to 1796.
  if (Id >= 1778 && Id <= 1796) return kFixed[Id - 1778];
  // Id 1797 gives "1795", and 1805 gives "1803".
  if (Id >= 1797 && Id <= 1805) return std::to_string(Id - 2);
  if (Id == 1806) return "1803";
  if (Id >= 1807 && Id <= 1810) return std::to_string(Id - 2);
  return "";
}

HCURSOR ViewCursorHandle(const std::string& Name) {
  static std::mutex lock;
  static std::map<std::string, HCURSOR> shapes;
  std::lock_guard<std::mutex> guard(lock);
  auto it = shapes.find(Name);
  if (it != shapes.end()) return it->second;
  // MakeShape runs while the lock is held, so two threads asking for the same new name still build
  // it once. Cached cursors are kept for the life of the process.
  return shapes[Name] = MakeShape(Name);
}

void RegisterViewCursors() {
  // Without a screen nothing is registered.
  if (!Screen) return;
  for (TCursor id = kFirstViewCursor; id <= kLastViewCursor; ++id)
    Screen->SetCursors(id, ViewCursorHandle(ViewCursorName(id)));
}
