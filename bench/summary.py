"""The speed table: one line per row, from the JSON files the benchmarks of one run wrote.

Usage: summary.py FOLDER
Each line: work | ours | peer | ratio | target | ok or short; lines marked (context) set a row
beside the least its work needs in the same run. A benchmark that keeps repeats
counts with its fastest repeat, as its peer does. Rows whose benchmarks did not run say so.
"""
import json
import os
import sys


def benchmarks(path):
    """The benchmark entries of one JSON file; none when it was cut short."""
    with open(path) as f:
        try:
            return json.load(f).get('benchmarks', [])
        except ValueError:
            return []


def milliseconds(b):
    """An entry's real time in milliseconds."""
    return b['real_time'] * {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}[b.get('time_unit', 'ns')]


def load(folder):
    """Benchmark name (without its repeat suffixes) -> fastest time in milliseconds, plus counters."""
    times, counters = {}, {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.json'):
            continue
        for b in benchmarks(os.path.join(folder, name)):
            if b.get('error_occurred'):
                continue
            key = b['run_name'].split('/min_time:')[0].split('/repeats:')[0].split('/iterations:')[0]
            ms = milliseconds(b)
            if b.get('run_type') == 'aggregate' and b.get('aggregate_name') != 'min':
                continue
            times[key] = min(times.get(key, ms), ms)
            for c in ('peak_over_start_MB', 'bitmap_MB', 'peak_rss_MB', 'merged_MB', 'engine_ms', 'cairo_ms'):
                if c in b:
                    counters[(key, c)] = b[c]
    return times, counters


def levels(folder):
    """The kernel levels (PIXOLEN_CPU's cap on the processor's) the benchmarks ran at."""
    found = set()
    for name in sorted(os.listdir(folder)):
        if name.endswith('.json'):
            with open(os.path.join(folder, name)) as f:
                try:
                    found.add(json.load(f).get('context', {}).get('cpu_level', '?'))
                except ValueError:
                    pass
    return ', '.join(sorted(found)) or '?'


def medians(folder):
    """The first-paint cases, timed as a median of repeats: name -> (median ms, median peak MB)."""
    path = os.path.join(folder, 'gtk_first_paint_bench.json')
    if not os.path.exists(path):
        return {}
    found = {}
    for b in benchmarks(path):
        if b.get('error_occurred') or b.get('aggregate_name', 'median') != 'median':
            continue
        found[b['run_name'].split('/iterations:')[0]] = (milliseconds(b), b.get('peak_rss_MB'))
    return found


def first_paint(folder):
    """pixolen's start beside the peers' open to first paint (medians of one run, 6000 x 4000 PNG)."""
    cases = medians(folder)
    times = {name: ms for name, (ms, _) in cases.items()}
    for peer in ('feh', 'nsxiv'):
        slower(times, 'open to first picture 6000x4000 PNG, a transition frame counts', 'FirstPicture/pixolen/png',
               'FirstPaint/%s/png' % peer, '%s first paint' % peer, 0.9)
    for peer in ('feh', 'nsxiv'):
        if 'FirstPaint/%s/png' % peer in times:
            times['%s+transition' % peer] = times['FirstPaint/%s/png' % peer] + 300
        slower(times, 'open to the finished picture 6000x4000 PNG', 'FirstPaint/pixolen/png', '%s+transition' % peer,
               '%s first paint + 300 ms' % peer, 1.0)
    times['limit/empty'] = 400.0
    slower(times, 'start to an empty window (no picture)', 'EmptyWindow/pixolen', 'limit/empty', '400 ms', 1.0)
    ours, feh = cases.get('FirstPaint/pixolen/png', (0, None))[1], cases.get('FirstPaint/feh/png', (0, None))[1]
    if ours is not None and feh is not None:
        print('%-62s | %-13s | %-42s | %-7s | (context)' % ('  peak resident memory at the first paint', '%.0f MB' % ours,
                                                           'feh %.0f MB' % feh, '%.2fx' % (ours / feh)))


def fmt(ms):
    return '%.1f ms' % ms if ms >= 10 else '%.2f ms' % ms if ms >= 0.1 else '%.0f us' % (ms * 1000)


def line(work, ours, peer, ratio, target, ok):
    print('%-62s | %-13s | %-42s | %-7s | %-9s | %s' % (work, ours, peer, ratio, target, 'ok' if ok else 'short'))


def slower(times, work, ours, peer, peer_name, limit):
    """A row whose target is ours / peer at most limit."""
    if ours not in times or peer not in times:
        print('%-62s | not run' % work)
        return
    r = times[ours] / times[peer]
    line(work, fmt(times[ours]), '%s %s' % (peer_name, fmt(times[peer])), '%.2fx' % r, '<= %.1fx' % limit, r <= limit)


def faster(times, work, ours, peer, peer_name, limit):
    """A row whose target is peer / ours at least limit (ours that much faster)."""
    if ours not in times or peer not in times:
        print('%-62s | not run' % work)
        return
    r = times[peer] / times[ours]
    line(work, fmt(times[ours]), '%s %s' % (peer_name, fmt(times[peer])), '%.2fx faster' % r, '>= %.1fx' % limit,
         r >= limit)


def context(times, work, ours, peer, peer_name):
    """A line without a target under a row: ours beside the least its work needs on this machine
    now, which tells a loaded machine from a slow kernel."""
    if ours in times and peer in times:
        print('%-62s | %-13s | %-42s | %-7s | (context)' % ('  ' + work, fmt(times[ours]),
                                                           '%s %s' % (peer_name, fmt(times[peer])),
                                                           '%.2fx' % (times[ours] / times[peer])))


def slowest(times, prefix):
    frames = [(ms, name) for name, ms in times.items() if name.startswith(prefix)]
    return max(frames) if frames else (None, None)


def psd(times, counters, file):
    """The rows of opening a PSD as a whole process: speed beside ImageMagick and Pillow, and
    pxdecode's peak resident memory beside the bitmap its load holds (alpha channel included)."""
    work = 'PSD 6000x4000 RGB PackBits, %s' % file
    ours = 'BM_PsdProcess_pxdecode/' + file
    faster(times, work + ', whole process', ours, 'BM_PsdProcess_ImageMagick/' + file,
           'convert FILE[0] ppm:/dev/null', 3.0)
    faster(times, work + ', whole process', ours, 'BM_PsdProcess_Pillow/' + file, "Pillow Image.open(f).load()", 3.0)
    peak, bitmap = counters.get((ours, 'peak_rss_MB')), counters.get((ours, 'bitmap_MB'))
    if peak is not None and bitmap is not None:
        line(work + ', peak RSS of pxdecode', '%.0f MB' % peak, 'the bitmap %.0f MB + 32 MB' % bitmap,
             '%+.0f MB' % (peak - bitmap), '<= +32 MB', peak <= bitmap + 32)
    else:
        print('%-62s | not run' % (work + ', peak RSS of pxdecode'))


def flatten(counters):
    """The merged image of a 4000 x 3000 document with four 3000 x 2250 layers beside cairo
    compositing them in the same loop, and the peak memory of its save beside the merged image."""
    for name, work, limit in (('BM_Flatten_OpaqueNormal', 'opaque, normal', 1.0),
                              ('BM_Flatten_HalfTransparentBlended', 'half-transparent, 4 modes', 2.0)):
        ours, cairo = counters.get((name, 'engine_ms')), counters.get((name, 'cairo_ms'))
        row = 'flatten 4000x3000, four layers, %s' % work
        if ours is None or cairo is None:
            print('%-62s | not run' % row)
            continue
        line(row, fmt(ours), 'cairo %s' % fmt(cairo), '%.2fx' % (ours / cairo), '<= %.1fx' % limit,
             ours / cairo <= limit)
    for kind in ('Opaque', 'Blended'):
        name = 'BM_FlattenSave_PeakMemory_' + kind
        peak, merged = counters.get((name, 'peak_over_start_MB')), counters.get((name, 'merged_MB'))
        row = 'PSD save of that document (%s layers), peak RSS' % kind.lower()
        if peak is None or merged is None:
            print('%-62s | not run' % row)
            continue
        line(row, '%.0f MB' % peak, 'the merged image %.0f MB + 16 MB' % merged, '%+.0f MB' % (peak - merged),
             '<= +16 MB', peak <= merged + 16)


def main():
    times, counters = load(sys.argv[1])
    print()
    print('kernel level: %s' % levels(sys.argv[1]))
    print('%-62s | %-13s | %-42s | %-7s | %-9s | %s' % ('work', 'ours', 'peer', 'ratio', 'target', ''))
    slower(times, 'transition frame 1920x1080, Cross Fade', 'BM_Frame/1920x1080/1_Cross_Fade',
           'BM_Memcpy_Frame/1920x1080', 'memcpy of the frame', 2.5)
    # The slowest of the codes at 1920 x 1080 against the memcpy; at 3840 x 2160 against 8 ms.
    times['frame/120Hz'] = 8.0
    for size, peer, peer_name, limit in (('1920x1080', 'BM_Memcpy_Frame/1920x1080', 'memcpy of the frame', 10.0),
                                         ('3840x2160', 'frame/120Hz', 'a 120 Hz frame', 1.0)):
        ms, name = slowest(times, 'BM_Frame/%s/' % size)
        code = name.split('/')[-1].replace('_', ' ') if name else 'all codes'
        if name:
            times['slowest/' + size] = ms
        slower(times, 'transition frame %s, slowest code (%s)' % (size, code), 'slowest/' + size, peer, peer_name,
               limit)
    context(times, 'the same against the memcpy of its frame', 'slowest/3840x2160', 'BM_Memcpy_Frame/3840x2160',
            'memcpy of the frame')
    slower(times, 'fitted render 6000x4000 -> 1920x1080, fast-linear filter', 'BM_Render_Fitted_FastLinear',
           'BM_Cairo_Fitted_FilterBilinear', 'cairo bilinear', 1.0)
    context(times, 'the same against reading every picture byte once', 'BM_Render_Fitted_FastLinear',
            'BM_Read_Picture', 'a read of the picture')
    slower(times, 'grey (alpha) 6000x4000 -> 1620x1080, fast-linear filter', 'BM_Resample_Fitted_FastLinear_Grey',
           'BM_Cairo_Fitted_Grey_FilterBilinear', 'cairo bilinear of an A8 surface', 1.5)
    for file in ('compressible', 'incompressible'):
        psd(times, counters, file)
    slower(times, 'quarter turn 6000x4000 24-bit', 'BM_QuarterTurn_6000x4000_24', 'BM_Memcpy_6000x4000_24',
           'memcpy of the pixels', 2.5)
    slower(times, 'Rotate(90) of the processing component, AutoUndo, UndoLimit 1',
           'BM_ComponentRotate90Undo_6000x4000_24', 'BM_Memcpy_6000x4000_24', 'memcpy of the pixels', 8.0)
    slower(times, 'Rotate 30 degrees bicubic 4000x3000', 'BM_Rotate30_Bicubic_4000x3000',
           'BM_Pillow_Rotate30_Bicubic_4000x3000', 'Pillow rotate(30, BICUBIC, expand=True)', 1.0)
    flatten(counters)
    first_paint(sys.argv[1])


if __name__ == '__main__':
    main()
