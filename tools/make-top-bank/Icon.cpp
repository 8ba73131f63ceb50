#include "Icon.h"

#include "DetMath.h"
#include "PngWriter.h"

#include <algorithm>
#include <functional>

namespace topbank
{
namespace
{

struct Colour
{
    double r, g, b;
};

constexpr Colour amber = { 255.0, 158.0, 27.0 };
constexpr Colour ember = { 255.0, 104.0, 24.0 };

// A shape is an inside test on canvas coordinates plus a bounding box that
// limits where it is sampled.
struct Shape
{
    double x0, y0, x1, y1;
    std::function<bool (double, double)> inside;
    Colour colour;
};

bool inRect (double x, double y, double x0, double y0, double x1, double y1)
{
    return x >= x0 && x < x1 && y >= y0 && y < y1;
}

bool inDisc (double x, double y, double cx, double cy, double r)
{
    const double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy < r * r;
}

bool inAnnulus (double x, double y, double cx, double cy, double rOuter, double rInner)
{
    return inDisc (x, y, cx, cy, rOuter) && ! inDisc (x, y, cx, cy, rInner);
}

// Rectangle whose two right-hand corners are rounded with radius r.
bool inRightRounded (double x, double y, double x0, double y0, double x1, double y1, double r)
{
    if (! inRect (x, y, x0, y0, x1, y1))
        return false;
    if (x < x1 - r)
        return true;
    if (y < y0 + r)
        return inDisc (x, y, x1 - r, y0 + r, r);
    if (y > y1 - r)
        return inDisc (x, y, x1 - r, y1 - r, r);
    return true;
}

// Band of half-width h around the line through (ax, ay) and (bx, by).
bool inBand (double x, double y, double ax, double ay, double bx, double by, double h)
{
    const double dx = bx - ax, dy = by - ay;
    const double cross = (x - ax) * dy - (y - ay) * dx;
    return cross * cross < h * h * (dx * dx + dy * dy);
}

// The word's letters share a height H and a stroke S; each adds its shape with
// its left edge at x (tops at `top`) and returns its width.
struct Letters
{
    double H, S, top;
    std::vector<Shape>& shapes;
    Colour colour;

    void add (double x0, double x1, std::function<bool (double, double)> f)
    {
        shapes.push_back ({ x0 - 2.0, top - 2.0, x1 + 2.0, top + H + 2.0, std::move (f), colour });
    }

    // The O is a drum seen from the front: the shell and the beater patch.
    double drumO (double x)
    {
        const double r = H / 2.0, cx = x + r, cy = top + r, s = S;
        add (x, x + H,
             [=] (double px, double py)
             { return inAnnulus (px, py, cx, cy, r, r - s) || inDisc (px, py, cx, cy, s * 0.78); });
        return H;
    }

    double letterS (double x)
    {
        const double R = (H + S) / 4.0, cx = x + R, cy1 = top + R, cy2 = top + H - R, s = S;
        add (x, x + 2.0 * R,
             [=] (double px, double py)
             {
                 // Upper bowl open at the lower right, lower bowl open at the upper left.
                 const bool upper = inAnnulus (px, py, cx, cy1, R, R - s) && ! (px > cx && py > cy1 - 0.08 * R);
                 const bool lower = inAnnulus (px, py, cx, cy2, R, R - s) && ! (px < cx && py < cy2 + 0.08 * R);
                 return upper || lower;
             });
        return 2.0 * R;
    }

    double letterT (double x)
    {
        const double w = std::floor (0.66 * H + 0.5), s = S, t = top, h = H;
        add (x, x + w,
             [=] (double px, double py) {
                 return inRect (px, py, x, t, x + w, t + s) ||
                        inRect (px, py, x + (w - s) / 2.0, t, x + (w + s) / 2.0, t + h);
             });
        return w;
    }

    double letterR (double x)
    {
        const double w = std::floor (0.68 * H + 0.5), s = S, t = top, h = H;
        const double bowlBottom = t + std::floor (0.56 * h + 0.5);
        const double r = (bowlBottom - t) / 2.0;
        add (x, x + w,
             [=] (double px, double py)
             {
                 const bool stem = inRect (px, py, x, t, x + s, t + h);
                 const bool bowl = inRightRounded (px, py, x, t, x + w, bowlBottom, r) &&
                                   ! inRightRounded (px, py, x + s, t + s, x + w - s, bowlBottom - s, r - s);
                 // Leg from the bowl's lower edge to the bottom right corner.
                 const double legTopX = x + 0.42 * w;
                 const bool leg = py >= bowlBottom - s && py < t + h && px < x + w &&
                                  inBand (px, py, legTopX + s * 0.5, bowlBottom - s, x + w - s * 0.62, t + h, s * 0.56);
                 return stem || bowl || leg;
             });
        return w;
    }

    double letterA (double x)
    {
        const double w = std::floor (0.78 * H + 0.5), s = S, t = top, h = H;
        const double apexX = x + w / 2.0;
        add (x, x + w,
             [=] (double px, double py)
             {
                 if (py < t || py >= t + h || px < x || px >= x + w)
                     return false;
                 // Legs are bands aimed at a point above the box, so the apex is flat.
                 const double ay = t - 0.35 * s;
                 const bool left = px <= apexX + s * 0.2 && inBand (px, py, apexX, ay, x + s * 0.58, t + h, s * 0.58);
                 const bool right =
                     px >= apexX - s * 0.2 && inBand (px, py, apexX, ay, x + w - s * 0.58, t + h, s * 0.58);
                 const double barTop = t + 0.62 * h;
                 const bool bar = py >= barTop && py < barTop + 0.8 * s && px > x + 0.2 * w && px < x + 0.8 * w;
                 if (left || right)
                     return true;
                 if (! bar)
                     return false;
                 // The bar stops at the centre lines of the legs.
                 const double frac = (py - ay) / (t + h - ay);
                 const double lx = apexX + (x + s * 0.58 - apexX) * frac;
                 const double rx = apexX + (x + w - s * 0.58 - apexX) * frac;
                 return px > lx && px < rx;
             });
        return w;
    }

    double letterD (double x)
    {
        const double w = std::floor (0.72 * H + 0.5), s = S, t = top, h = H;
        const double r = 0.42 * h;
        add (x, x + w,
             [=] (double px, double py)
             {
                 return inRightRounded (px, py, x, t, x + w, t + h, r) &&
                        ! inRightRounded (px, py, x + s, t + s, x + w - s, t + h - s, r - s);
             });
        return w;
    }
};

// A kick drum's waveform: a sine whose pitch falls quickly while it decays,
// drawn as a thick stroke.
void addWaveform (std::vector<Shape>& shapes, double x0, double x1, double cy, double amplitude, double stroke)
{
    const int steps = 900;
    std::vector<double> px (static_cast<std::size_t> (steps) + 1), py (static_cast<std::size_t> (steps) + 1);
    for (int i = 0; i <= steps; ++i)
    {
        const double u = static_cast<double> (i) / steps;
        const double fStart = 13.0, fEnd = 3.2, k = 0.11;
        const double cycles = fEnd * u + (fStart - fEnd) * k * (1.0 - detExp (-u / k));
        // The swing dies out into a straight, pixel-aligned line.
        const double v = std::min (1.0, u / 0.72);
        const double env = detExp (-1.6 * u) * (1.0 - v * v) * (1.0 - v * v);
        const auto idx = static_cast<std::size_t> (i);
        px[idx] = x0 + (x1 - x0) * u;
        py[idx] = cy - amplitude * env * sin2pi (cycles);
    }
    const double h = stroke / 2.0;
    const double step = (x1 - x0) / steps;
    shapes.push_back ({ x0 - h - 2.0, cy - amplitude - h - 2.0, x1 + h + 2.0, cy + amplitude + h + 2.0,
                        [=] (double x, double y)
                        {
                            // Only segments near x can be within reach.
                            const double lo = (x - h - x0) / step - 1.0;
                            const double hi = (x + h - x0) / step + 1.0;
                            const int a = std::max (0, static_cast<int> (std::floor (lo)));
                            const int b = std::min (steps, static_cast<int> (std::floor (hi)) + 1);
                            for (int i = a; i < b; ++i)
                            {
                                const auto j = static_cast<std::size_t> (i);
                                const double ax = px[j], ay = py[j], bx = px[j + 1], by = py[j + 1];
                                const double dx = bx - ax, dy = by - ay;
                                double tt = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
                                tt = std::min (1.0, std::max (0.0, tt));
                                const double ex = ax + tt * dx - x, ey = ay + tt * dy - y;
                                if (ex * ex + ey * ey < h * h)
                                    return true;
                            }
                            return false;
                        },
                        ember });
}

std::vector<Shape> buildLogo()
{
    // Whole-pixel sizes and positions keep straight edges crisp: sharper, and
    // the image compresses far better.
    const double H = 170.0, S = 30.0, gap = 22.0, top = 330.0;
    using LetterFn = double (Letters::*) (double);
    const LetterFn word[] = { &Letters::drumO,   &Letters::letterS, &Letters::letterT, &Letters::letterR,
                              &Letters::letterA, &Letters::letterD, &Letters::letterA };

    // Measure the word on a scratch list, then draw it centred.
    std::vector<Shape> scratch;
    Letters probe { H, S, top, scratch, amber };
    double wordWidth = -gap;
    for (const LetterFn letter : word)
        wordWidth += (probe.*letter) (0.0) + gap;
    const double left = std::floor ((static_cast<double> (iconWidth) - wordWidth) / 2.0);

    std::vector<Shape> shapes;
    // The waveform spans the word below it; the round line ends sit on its edges.
    const double stroke = 18.0;
    addWaveform (shapes, left + stroke / 2.0, left + wordWidth - stroke / 2.0, 165.0, 118.0, stroke);
    Letters letters { H, S, top, shapes, amber };
    double x = left;
    for (const LetterFn letter : word)
        x += (letters.*letter) (x) + gap;
    return shapes;
}

} // namespace

std::vector<std::uint8_t> renderIconPixels()
{
    const std::vector<Shape> shapes = buildLogo();
    // 4 x 4 samples per pixel, coverage rounded to quarters: smooth edges at
    // any display size, and few distinct alpha values keep the file small.
    constexpr int subSamples = 4;
    const std::size_t w = iconWidth, h = iconHeight;
    std::vector<std::uint8_t> rgba (w * h * 4);

    for (std::size_t y = 0; y < h; ++y)
    {
        for (std::size_t x = 0; x < w; ++x)
        {
            // Premultiplied accumulation, shapes painted in order.
            double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
            const double fx = static_cast<double> (x), fy = static_cast<double> (y);
            for (const Shape& s : shapes)
            {
                if (fx + 1.0 < s.x0 || fx > s.x1 || fy + 1.0 < s.y0 || fy > s.y1)
                    continue;
                int hits = 0;
                for (int sy = 0; sy < subSamples; ++sy)
                    for (int sx = 0; sx < subSamples; ++sx)
                        if (s.inside (fx + (sx + 0.5) / subSamples, fy + (sy + 0.5) / subSamples))
                            ++hits;
                const double c = std::floor (hits / static_cast<double> (subSamples * subSamples) * 4.0 + 0.5) / 4.0;
                r = s.colour.r * c + r * (1.0 - c);
                g = s.colour.g * c + g * (1.0 - c);
                b = s.colour.b * c + b * (1.0 - c);
                a = c + a * (1.0 - c);
            }
            std::uint8_t* p = &rgba[(y * w + x) * 4];
            if (a <= 0.0)
            {
                // Transparent pixels carry the accent colour so that a scaler
                // that ignores alpha does not pull dark fringes into the edges.
                p[0] = static_cast<std::uint8_t> (amber.r);
                p[1] = static_cast<std::uint8_t> (amber.g);
                p[2] = static_cast<std::uint8_t> (amber.b);
                p[3] = 0;
                continue;
            }
            p[0] = static_cast<std::uint8_t> (std::floor (r / a + 0.5));
            p[1] = static_cast<std::uint8_t> (std::floor (g / a + 0.5));
            p[2] = static_cast<std::uint8_t> (std::floor (b / a + 0.5));
            p[3] = static_cast<std::uint8_t> (std::floor (a * 255.0 + 0.5));
        }
    }
    return rgba;
}

std::vector<std::uint8_t> renderIconPng()
{
    return encodeRgbaPng (renderIconPixels(), iconWidth, iconHeight, iconFileSize);
}

} // namespace topbank
