// The mini-HTML renderer's layout: what a markup text measures (width, height),
// which anchors and text it holds, and which anchor lies under a point, in the
// captions' font (Tahoma -11). Expected sizes are built from the widths the
// window system's text functions give for the plain runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kits/office/html/HtmlAttributes.h"
#include "tests/kits/office/HtmlSupport.h"

namespace {

// One row of the layout table: the markup is rendered into Bounds with options changed by Adjust.
// Width and Height are called on the same canvas after rendering, so they measure in the font the
// render used. Width may also return kAnyWidth or kCut.
struct TLayoutCase {
  const char* Name;
  std::string Markup;
  TRect Bounds;
  // Null keeps the default options; the loop calls it only when set.
  std::function<void(THtmlRenderOptions&)> Adjust;
  // Expected width and height, from the canvas's own measures.
  std::function<int(THtmlCanvas&)> Width;
  std::function<int(THtmlCanvas&)> Height;
  // Anchors the render is expected to count.
  int LinkCount;
  // The markup without tags. Line breaks show as CR, and lines left out by the bounds are missing
  // from it.
  std::string PlainText;
};

// A rectangle at the origin. The default height of 120 holds nine 13-pixel lines (120 / 13 = 9.2),
// so only the cases that pass a smaller height cut lines off.
TRect Box(int width, int height = 120) { return {0, 0, width, height}; }
// Skips the width check; only height, link count and plain text are compared.
constexpr int kAnyWidth = -1;
constexpr int kCut = -2;  // no wider than the bounds

}  // namespace

// Each case gets a fresh canvas and options, then compares width, height, link count and plain
// text. Most expected widths are the text's measure plus 2; the hit test below shows text starting
// at x = 1.
TEST(HtmlLayout, MarkupMeasuresAsItsRuns) {
  auto container = FixtureContainer();
  // The heights 27 and 26 in the cutting cases are chosen for 13-pixel lines. With another line
  // height, different lines would fit and those cases would fail for the wrong reason.
  ASSERT_EQ(THtmlCanvas().LineHeight(), 13) << "the bounds below are cut for lines of 13";
  // Recurring patterns in the table. A line that ends where the text wraps does not count its
  // trailing blank, so one blank's width is subtracted ("alpha beta " minus " "). FONT sizes are
  // measured at font heights -16 for 3, -21 for 5 and -53 for 40. Each list level indents by 12,
  // and a list takes one line more than its items. The picture named "pic" is 16 wide.
  const TLayoutCase cases[] = {
      {"empty text", "", Box(200), nullptr, [](THtmlCanvas&) { return 0; },
       [](THtmlCanvas& c) { return c.LineHeight(); }, 0, ""},
      {"program caption", "Progressive JPEG", Box(117), nullptr,
       [](THtmlCanvas& c) { return c.Width({"Progressive ", "JPEG"}) + 2; },
       [](THtmlCanvas& c) { return c.LineHeight(); }, 0, "Progressive JPEG"},
      {"&amp; shows one ampersand", "A &amp; B", Box(200), nullptr,
       [](THtmlCanvas& c) { return c.Width({"A ", "& ", "B"}) + 2; },
       [](THtmlCanvas& c) { return c.LineHeight(); }, 0, "A && B"},
      {"a single & takes the next letter as its mark", "x &y", Box(200), nullptr,
       [](THtmlCanvas& c) { return c.Width({"x ", "y"}) + 2; }, [](THtmlCanvas& c) { return c.LineHeight(); }, 0,
       "x &y"},
      {"\" & \" shows every ampersand", "x &y & z", Box(200), nullptr,
       [](THtmlCanvas& c) { return c.Width({"x ", "&y ", "& ", "z"}) + 2; },
       [](THtmlCanvas& c) { return c.LineHeight(); }, 0, "x &y & z"},
      {"CR breaks, LF is dropped", "one\r\ntwo", Box(200), nullptr,
       [](THtmlCanvas& c) { return std::max(c.Width({"one"}), c.Width({"two"})) + 2; },
       [](THtmlCanvas& c) { return 2 * c.LineHeight(); }, 0, "one\rtwo"},
      {"LF alone joins", "one\ntwo", Box(200), nullptr, [](THtmlCanvas& c) { return c.Width({"onetwo"}) + 2; },
       [](THtmlCanvas& c) { return c.LineHeight(); }, 0, "onetwo"},
      {"wrap at the blank before the word that does not fit", "alpha beta gamma", Box(60), nullptr,
       [](THtmlCanvas& c) { return c.Width({"alpha ", "beta "}) - c.Width({" "}) + 2; },
       [](THtmlCanvas& c) { return 2 * c.LineHeight(); }, 0, "alpha beta gamma"},
      {"without wrap one line, cut at the edge", "alpha beta gamma delta", Box(60),
       [](THtmlRenderOptions& o) { o.WordWrap = false; }, [](THtmlCanvas&) { return kCut; },
       [](THtmlCanvas& c) { return c.LineHeight(); }, 0, "alpha beta gamma delta"},
      {"a word longer than the line stays and overflows", "Supercalifragilistic", Box(40), nullptr,
       [](THtmlCanvas& c) { return c.Width({"Supercalifragilistic"}) + 2; },
       [](THtmlCanvas& c) { return c.LineHeight(); }, 0, "Supercalifragilistic"},
      {"a word is never broken at a tag", "ab<B>cdefgh</B>ij kl", Box(20), nullptr,
       [](THtmlCanvas& c) {
         // "abcdefghij" stays one word across the B tags, so it fills line one even though it
         // overflows the width of 20, and "kl" wraps. The bold part is measured in bold, and the
         // blank that ends the line is not counted.
         return c.Width({"ab"}) + c.Width({"cdefgh"}, TFontStyles{fsBold}) + c.Width({"ij "}) - c.Width({" "}) + 2;
       },
       [](THtmlCanvas& c) { return 2 * c.LineHeight(); }, 0, "abcdefghij kl"},
      {"lines below the bounds are left out", "a<BR>b<BR>c<BR>d", Box(200, 27), nullptr,
       [](THtmlCanvas& c) { return c.Width({"a"}) + 2; }, [](THtmlCanvas& c) { return 2 * c.LineHeight(); }, 0,
       "a\rb\r"},
      {"measuring takes every line", "a<BR>b<BR>c<BR>d", Box(200, 27),
       [](THtmlRenderOptions& o) { o.MeasureOnly = true; }, [](THtmlCanvas& c) { return c.Width({"a"}) + 2; },
       [](THtmlCanvas& c) { return 4 * c.LineHeight(); }, 0, "a\rb\rc\rd"},
      {"measuring carries lists and anchors from line to line", "<UL><LI><A href=\"x\">a</A><LI>b</UL>", Box(200),
       [](THtmlRenderOptions& o) { o.MeasureOnly = true; },
       [](THtmlCanvas& c) { return 12 + std::max(c.Width({"a"}), c.Width({"b"})) + 2; },
       [](THtmlCanvas& c) { return 3 * c.LineHeight(); }, 1, "ab"},
      {"the line that crosses the bottom is laid out", "a<BR><FONT size=5>b</FONT><BR>c", Box(200, 26), nullptr,
       [](THtmlCanvas& c) { return c.Width({"b"}, {}, -21) + 2; },
       [](THtmlCanvas& c) { return c.LineHeight() + c.LineHeight(-21); }, 0, "a\rb\r"},
      {"SIZE in quotes", "<FONT size=\"3\">x</FONT>", Box(200), nullptr,
       [](THtmlCanvas& c) { return c.Width({"x"}, {}, -16) + 2; },
       [](THtmlCanvas& c) { return c.LineHeight(-16); }, 0, "x"},
      {"SIZE without quotes", "<FONT size=3>x</FONT>", Box(200), nullptr,
       [](THtmlCanvas& c) { return c.Width({"x"}, {}, -16) + 2; },
       [](THtmlCanvas& c) { return c.LineHeight(-16); }, 0, "x"},
      {"every tag starting F is FONT", "<FAT size=\"5\">x", Box(200), nullptr,
       [](THtmlCanvas& c) { return c.Width({"x"}, {}, -21) + 2; },
       [](THtmlCanvas& c) { return c.LineHeight(-21); }, 0, "x"},
      {"SIZE beyond 5 is points", "<FONT size=\"40\">x</FONT>", Box(200), nullptr,
       [](THtmlCanvas& c) { return c.Width({"x"}, {}, -53) + 2; },
       [](THtmlCanvas& c) { return c.LineHeight(-53); }, 0, "x"},
      {"nested lists indent by level", "<UL><LI>a<UL><LI>b</UL></UL>", Box(200), nullptr,
       [](THtmlCanvas& c) { return std::max(12 + c.Width({"a"}), 24 + c.Width({"b"})) + 2; },
       [](THtmlCanvas& c) { return 3 * c.LineHeight(); }, 0, "ab"},
      {"a second LI starts the next line", "<UL><LI>wide<LI>b</UL>", Box(200), nullptr,
       [](THtmlCanvas& c) { return 12 + c.Width({"wide"}) + 2; },
       [](THtmlCanvas& c) { return 3 * c.LineHeight(); }, 0, "wideb"},
      {"a picture too wide for the rest of the line starts the next", "abc <IMG src=\"pic\">", Box(30), nullptr,
       [](THtmlCanvas& c) { return std::max(c.Width({"abc"}), 16) + 2; },
       [](THtmlCanvas& c) { return 2 * c.LineHeight(); }, 0, "abc "},
      {"a picture wider than the line stays", "<IMG src=\"pic\">", Box(10), nullptr,
       [](THtmlCanvas&) { return 16 + 2; }, [](THtmlCanvas& c) { return c.LineHeight(); }, 0, ""},
      {"anchors are counted", "go <A href=\"one\">first</A> and <A href=\"two\">second</A>", Box(300), nullptr,
       [](THtmlCanvas& c) { return c.Width({"go ", "first", " and ", "second"}) + 2; },
       [](THtmlCanvas& c) { return c.LineHeight(); }, 2, "go first and second"},
      {"the info box's link", "<A href=\"https://example.org/\" title=\"Marlox Freeware\">Homepage</A>", Box(57),
       nullptr, [](THtmlCanvas& c) { return c.Width({"Homepage"}) + 2; },
       [](THtmlCanvas& c) { return c.LineHeight(); }, 1, "Homepage"},
      {"hidden text is in the plain text only", "a<Z>hidden </Z>b", Box(200), nullptr,
       [](THtmlCanvas& c) { return c.Width({"a", "b"}) + 2; }, [](THtmlCanvas& c) { return c.LineHeight(); }, 0,
       "ahidden b"},
      {"a hash tag loses its brackets", "<#tag> here", Box(200), nullptr,
       [](THtmlCanvas& c) { return c.Width({"#tag ", "here"}) + 2; },
       [](THtmlCanvas& c) { return c.LineHeight(); }, 0, "#tag here"},
      {"run entities", "1&nbsp;&lt;&nbsp;2&GT;0", Box(200), nullptr,
       [](THtmlCanvas& c) { return c.Width({"1 < 2>0"}) + 2; }, [](THtmlCanvas& c) { return c.LineHeight(); }, 0,
       "1 < 2>0"},
      {"a tag without > drops the rest", "abc <FONT size=3 xyz", Box(200), nullptr,
       [](THtmlCanvas& c) { return c.Width({"abc "}) - c.Width({" "}) + 2; },
       [](THtmlCanvas& c) { return c.LineHeight(); }, 0, "abc "},
      {"a lone < at the end is dropped", "a <", Box(200), nullptr,
       [](THtmlCanvas& c) { return c.Width({"a "}) - c.Width({" "}) + 2; },
       [](THtmlCanvas& c) { return c.LineHeight(); }, 0, "a "},
      {"a trailing & stays", "a &", Box(200), nullptr, [](THtmlCanvas&) { return kAnyWidth; },
       [](THtmlCanvas& c) { return c.LineHeight(); }, 0, "a &"},
      {"an unclosed quote ends at the tag's end", "<A href=\"x>link</A>", Box(200), nullptr,
       [](THtmlCanvas& c) { return c.Width({"link"}) + 2; }, [](THtmlCanvas& c) { return c.LineHeight(); }, 1,
       "link"},
  };
  for (const TLayoutCase& t : cases) {
    SCOPED_TRACE(t.Name);
    // A fresh canvas per case keeps one case's drawing and font from reaching the next.
    THtmlCanvas canvas;
    THtmlRenderOptions options;
    // Supplies the "pic" picture the IMG cases name.
    options.PictureContainer = container.get();
    if (t.Adjust) t.Adjust(options);
    const THtmlRenderResult r = canvas.Render(t.Markup, t.Bounds, options);
    // Called after Render so the sentinels and the measures see the same canvas the render drew
    // on.
    const int width = t.Width(canvas);
    if (width == kCut) {
      // One pixel past Right is allowed, because a cut line may end on the bounds' last column.
      EXPECT_LE(r.Width, t.Bounds.Right + 1);
    } else if (width != kAnyWidth) {
      EXPECT_EQ(r.Width, width);
    }
    EXPECT_EQ(r.Height, t.Height(canvas));
    EXPECT_EQ(r.LinkCount, t.LinkCount);
    EXPECT_EQ(r.PlainText, t.PlainText);
  }
}

// The anchor under a point: found by the measuring passes of a hit test,
// placed where the line's alignment puts it; a picture inside an anchor is
// found by any call.
TEST(HtmlLayout, HitTestFindsTheAnchorUnderThePoint) {
  // Shared by the first five rows, which differ only in point and mode.
  const std::string links = "go <A href=\"one\">first</A> and <A href=\"two\">second</A>";
  THtmlCanvas c;
  // Line height, used both for the hover rectangles and for placing points mid-line (gh / 2) or
  // below the line (gh + 2).
  const int gh = c.LineHeight();
  // Text starts at x = 1, so the first anchor begins after "go " plus that pixel, and each anchor
  // ends at its start plus its own width.
  const int first = 1 + c.Width({"go "}), firstEnd = first + c.Width({"first"});
  const int second = firstEnd + c.Width({" and "}), secondEnd = second + c.Width({"second"});
  // X and Y are the probed point and HitTestOnly selects the measuring pass. MouseLink counts
  // anchors from 1 (first = 1, second = 2) and is -1 when no text anchor is hovered. HoverRect is
  // only checked when MouseLink is positive.
  struct THit {
    const char* Name;
    std::string Markup;
    int X, Y;
    bool HitTestOnly;
    bool Found;
    std::string Anchor;
    int MouseLink;
    TRect HoverRect;
  };
  auto container = FixtureContainer();
  // Where right-aligned "end" starts inside the 200-wide bounds used below: 1 + 200 - 1 - width.
  // If "end" measured 20, that gives 180. It must be kept in step with the bounds at the Render
  // call.
  const int rightStart = 1 + 200 - 1 - c.Width({"end"});
  // The unaligned row probes x = 4, where the anchor would sit if it were left-aligned. Missing
  // there shows the hit test uses the aligned position. The picture row is found while drawing,
  // but it reports MouseLink -1, so its rectangle is not checked.
  const THit hits[] = {
      {"on the first anchor", links, first + 3, gh / 2, true, true, "one", 1, {first, 0, firstEnd, gh}},
      {"on the second anchor", links, second + 3, gh / 2, true, true, "two", 2, {second, 0, secondEnd, gh}},
      {"between the anchors", links, firstEnd + 3, gh / 2, true, false, "", -1, {}},
      {"below the line", links, first + 3, gh + 2, true, false, "", -1, {}},
      {"drawing finds no text anchor", links, first + 3, gh / 2, false, false, "", -1, {}},
      {"where a right-aligned anchor is drawn", "<P align=\"right\"><A href=\"r\">end</A>", rightStart + 4, gh / 2,
       true, true, "r", 1, {rightStart, 0, rightStart + c.Width({"end"}), gh}},
      {"where it would be unaligned", "<P align=\"right\"><A href=\"r\">end</A>", 4, gh / 2, true, false, "", -1, {}},
      {"a picture inside an anchor, while drawing", "<A href=\"p\"><IMG src=\"pic\"></A>", 8, 6, false, true, "p", -1,
       {}},
  };
  for (const THit& h : hits) {
    SCOPED_TRACE(h.Name);
    THtmlCanvas canvas;
    THtmlRenderOptions o;
    o.PointX = h.X;
    o.PointY = h.Y;
    o.HitTestOnly = h.HitTestOnly;
    o.PictureContainer = container.get();
    bool found = false;
    // The bounds are fixed at 200 by 60, and rightStart depends on that width.
    const THtmlRenderResult r = canvas.Render(h.Markup, {0, 0, 200, 60}, o, &found);
    EXPECT_EQ(found, h.Found);
    // Anchor, MouseLink and HoverRect only mean something when a hit was found.
    if (!h.Found) continue;
    EXPECT_EQ(r.Anchor, h.Anchor);
    EXPECT_EQ(r.MouseLink, h.MouseLink);
    // A picture hit reports -1, so no hover rectangle is compared for it.
    if (h.MouseLink > 0) {
      EXPECT_EQ(r.HoverRect, h.HoverRect);
    }
  }
}

// FocusLink = 1 names the second anchor, "two": focus counts from 0, while MouseLink above counts
// from 1.
TEST(HtmlLayout, FocusAnchorNamesTheFocusedLinkWhenDrawn) {
  THtmlCanvas canvas;
  THtmlRenderOptions o;
  o.FocusLink = 1;
  EXPECT_EQ(canvas.Render("<A href=\"one\">a</A> <A href=\"two\">b</A>", {0, 0, 200, 40}, o).FocusAnchor, "two");
  // A hit-test-only pass leaves FocusAnchor empty; it is filled only while drawing.
  o.HitTestOnly = true;
  EXPECT_EQ(canvas.Render("<A href=\"one\">a</A> <A href=\"two\">b</A>", {0, 0, 200, 40}, o).FocusAnchor, "");
}

// Numbers in attributes beyond any layout, up to the ends of int (IND and OF
// offsets, P INDENT, IMG WIDTH and HEIGHT), lay out, hit-test and draw as the
// largest the renderer takes.
TEST(HtmlLayout, NumbersBeyondAnyLayoutActAsItsLimit) {
  // The renderer's largest accepted value as decimal text, and its negation for the lower end.
  const std::string most = std::to_string(html_detail::kMaxMarkupPixels), least = "-" + most;
  // Each pair must render identically: Extreme holds the ends of int (once in $-hex form), and
  // Limit holds the clamp values.
  struct TCase {
    std::string Extreme, Limit;
  } cases[] = {
      {"<IND x=\"2147483647\">a b", "<IND x=\"" + most + "\">a b"},
      {"a<OF x=\"-2147483648\">b c<BR>d e</O>f", "a<OF x=\"" + least + "\">b c<BR>d e</O>f"},
      {"a<OF x=\"$7FFFFFFF\">b c<BR>d e", "a<OF x=\"" + most + "\">b c<BR>d e"},
      {"<P INDENT=\"2147483647\">a b</P>c", "<P INDENT=\"" + most + "\">a b</P>c"},
      {"<P align=\"center\" INDENT=\"-2147483648\">a b</P>c", "<P align=\"center\" INDENT=\"" + least + "\">a b</P>c"},
      {"a <IMG src=\"pic\" width=\"2147483647\" height=\"2147483647\"> b",
       "a <IMG src=\"pic\" width=\"" + most + "\" height=\"" + most + "\"> b"},
  };
  auto container = FixtureContainer();
  for (const TCase& c : cases) {
    // Mode 0 draws with wrapping, 1 only measures, 2 only hit-tests, and 3 draws without wrapping.
    for (int mode = 0; mode < 4; ++mode) {
      SCOPED_TRACE(c.Extreme + " in mode " + std::to_string(mode));
      THtmlRenderOptions o;
      o.PictureContainer = container.get();
      o.MeasureOnly = mode == 1;
      o.HitTestOnly = mode == 2;
      o.WordWrap = mode != 3;
      // A point inside the bounds, so the hit-test paths run in every mode.
      o.PointX = o.PointY = 5;
      THtmlCanvas extreme, limit;
      bool extremeFound = false, limitFound = false;
      // The bounds start at (2, 2), so offsets are also added to a non-zero origin.
      const THtmlRenderResult e = extreme.Render(c.Extreme, {2, 2, 200, 100}, o, &extremeFound);
      const THtmlRenderResult l = limit.Render(c.Limit, {2, 2, 200, 100}, o, &limitFound);
      EXPECT_EQ(e.Width, l.Width);
      EXPECT_EQ(e.Height, l.Height);
      EXPECT_EQ(e.PlainText, l.PlainText);
      EXPECT_EQ(extremeFound, limitFound);
      int differing = 0;
      // Every pixel of a 300 by 120 area is compared, so drawing must match even where width,
      // height and text would not show a difference.
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x) differing += extreme.At(x, y) != limit.At(x, y);
      EXPECT_EQ(differing, 0);
    }
  }
}
