// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QtGlobal>

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// How every reader of QuakeC text in the program walks its lines: a line ends in CR LF, a lone
// CR or a lone LF, each one line break, as the editor counts them. The functions take a file's
// bytes (unsigned char) or the editor's text (char16_t); over bytes the searches go sixteen at
// a time where the processor has SSE2 (every x86-64 has).
namespace tarven::quakec {

constexpr bool isBreak(char16_t c) {
    return c == u'\r' || c == u'\n';
}

// The length of the line break at i (2 for CR LF, 1 for a lone CR or LF), 0 where there is none.
template <class Ch> inline qsizetype breakLength(const Ch* d, qsizetype i, qsizetype n) {
    if (i >= n)
        return 0;
    if (d[i] == Ch('\n'))
        return 1;
    if (d[i] != Ch('\r'))
        return 0;
    return i + 1 < n && d[i + 1] == Ch('\n') ? 2 : 1;
}

// The first line break from p on (n if none).
template <class Ch> inline qsizetype findBreak(const Ch* d, qsizetype p, qsizetype n) {
    while (p < n && !isBreak(char16_t(d[p])))
        ++p;
    return p;
}

// Where the line holding pos starts: after the last line break before it, looked for back to
// `from` at most (from if none).
template <class Ch> inline qsizetype startOfLine(const Ch* d, qsizetype pos, qsizetype from) {
    while (pos > from && !isBreak(char16_t(d[pos - 1])))
        --pos;
    return pos;
}

// The line breaks in [from, to) of a text of n characters: CR LF counts once.
template <class Ch>
inline qsizetype countBreaks(const Ch* d, qsizetype from, qsizetype to, qsizetype n) {
    qsizetype breaks = 0;
    for (qsizetype i = from; i < to; ++i)
        breaks += d[i] == Ch('\n') || (d[i] == Ch('\r') && (i + 1 >= n || d[i + 1] != Ch('\n')));
    return breaks;
}

#if defined(__SSE2__)
namespace simd {
inline __m128i load16(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
inline int matches(__m128i v, char c) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
}
} // namespace simd

template <> inline qsizetype findBreak(const unsigned char* d, qsizetype p, qsizetype n) {
    for (; p + 16 <= n; p += 16) {
        const __m128i v = simd::load16(d + p);
        const int found = simd::matches(v, '\r') | simd::matches(v, '\n');
        if (found)
            return p + std::countr_zero(static_cast<unsigned>(found));
    }
    while (p < n && !isBreak(d[p]))
        ++p;
    return p;
}

// The editor's text eight units at a time: find in files, references and the definition index
// walk whole texts line by line.
template <> inline qsizetype findBreak(const char16_t* d, qsizetype p, qsizetype n) {
    const __m128i cr = _mm_set1_epi16('\r');
    const __m128i lf = _mm_set1_epi16('\n');
    for (; p + 8 <= n; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + p));
        const int found =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)));
        if (found)
            return p + std::countr_zero(static_cast<unsigned>(found)) / 2;
    }
    while (p < n && !isBreak(d[p]))
        ++p;
    return p;
}

template <> inline qsizetype startOfLine(const unsigned char* d, qsizetype pos, qsizetype from) {
    for (; pos - 16 >= from; pos -= 16) {
        const __m128i v = simd::load16(d + pos - 16);
        const int found = simd::matches(v, '\r') | simd::matches(v, '\n');
        if (found)
            return pos - 16 + (31 - std::countl_zero(static_cast<unsigned>(found))) + 1;
    }
    while (pos > from && !isBreak(d[pos - 1]))
        --pos;
    return pos;
}

template <>
inline qsizetype countBreaks(const unsigned char* d, qsizetype from, qsizetype to, qsizetype n) {
    qsizetype breaks = 0;
    qsizetype i = from;
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    // Each lane counts up to 255 breaks before the lanes are summed.
    while (i + 17 <= to) {
        __m128i lanes = _mm_setzero_si128();
        for (int round = 0; round < 255 && i + 17 <= to; ++round, i += 16) {
            const __m128i v = simd::load16(d + i);
            const __m128i crAlone = _mm_andnot_si128(_mm_cmpeq_epi8(simd::load16(d + i + 1), lf),
                                                     _mm_cmpeq_epi8(v, cr));
            lanes = _mm_sub_epi8(lanes, _mm_or_si128(_mm_cmpeq_epi8(v, lf), crAlone));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        breaks += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
    for (; i < to; ++i)
        breaks += d[i] == '\n' || (d[i] == '\r' && (i + 1 >= n || d[i + 1] != '\n'));
    return breaks;
}
#endif

// Walks the lines of a text forward, so a position's line and the line's bounds are known
// without a second pass.
template <class Ch> class LineWalker {
public:
    LineWalker(const Ch* data, qsizetype size) : d_(data), n_(size) {}

    // Moves forward to the line that holds pos (a position on a line break is on its line).
    void advanceTo(qsizetype pos) {
        for (;;) {
            const qsizetype end = lineEnd();
            if (pos <= end || end >= n_)
                return;
            const qsizetype next = end + breakLength(d_, end, n_);
            if (pos < next)
                return;
            start_ = next;
            end_ = -1;
            ++line_;
        }
    }
    int line() const { return line_; } // counted from 1
    qsizetype lineStart() const { return start_; }
    // The position of the current line's break (or the text's end).
    qsizetype lineEnd() {
        if (end_ < 0)
            end_ = findBreak(d_, start_, n_);
        return end_;
    }

private:
    const Ch* d_;
    qsizetype n_;
    qsizetype start_ = 0;
    qsizetype end_ = -1;
    int line_ = 1;
};

} // namespace tarven::quakec
