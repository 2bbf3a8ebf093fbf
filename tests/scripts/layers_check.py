#!/usr/bin/env python3
"""The layers' includes: no arrow from a layer to one it may not use, and no
circle of files (a header and its .cpp are one file here, so a class split over
several .cpp files that include its header back makes a circle)."""
import os, re, sys
from collections import defaultdict

# Each layer and the layers it may include, as README's architecture map draws
# them; `files` and `number` serve every layer below them.
MAY_USE = {
    'files': set(),
    'number': set(),
    'core': {'number'},
    'report-engine': {'number', 'files'},
    'report-engine/views': {'report-engine', 'files'},
    'documents': {'core', 'number', 'report-engine', 'files'},
    'calculator': {'documents', 'core', 'number', 'report-engine', 'files'},
    'office': {'calculator', 'documents', 'core', 'number', 'report-engine', 'files'},
    'desktop': {'office', 'calculator', 'documents', 'core', 'number', 'report-engine',
                'report-engine/views', 'files', 'buildtools'},
    'cli': {'office', 'calculator', 'documents', 'core', 'number', 'report-engine', 'files'},
    'buildtools': {'documents', 'core', 'number', 'report-engine', 'files'},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

def main(root):
    layers = sorted(MAY_USE, key=len, reverse=True)
    def layer_of(path):
        for l in layers:
            if path == l or path.startswith(l + '/'):
                return l
    files = []
    for top in {l.split('/')[0] for l in MAY_USE}:
        for d, _, names in os.walk(os.path.join(root, top)):
            files += [os.path.relpath(os.path.join(d, n), root) for n in names
                      if n.endswith(('.h', '.cpp'))]
    by_name = defaultdict(list)
    for f in files:
        if f.endswith('.h'):
            by_name[os.path.basename(f)].append(f)
            by_name[f].append(f)
    def unit(f):
        return os.path.splitext(f)[0]
    def resolve(src, name):
        here = os.path.normpath(os.path.join(os.path.dirname(src), name))
        if here in files:
            return here
        found = by_name.get(name) or by_name.get(os.path.basename(name)) or []
        same = [f for f in found if layer_of(f) == layer_of(src)]
        return (same or found or [None])[0]
    faults = []
    edges = defaultdict(set)
    for src in files:
        text = open(os.path.join(root, src), encoding='utf-8', errors='replace').read()
        for name in INCLUDE.findall(text):
            dst = resolve(src, name)
            if not dst:
                continue
            a, b = layer_of(src), layer_of(dst)
            if a != b and b not in MAY_USE[a]:
                faults.append(f'{src} includes {dst}: {a} may not use {b}')
            if unit(src) != unit(dst):
                edges[unit(src)].add(unit(dst))
    # Circles: strongly connected groups of more than one file (Tarjan).
    index, low, stack, on, groups, n = {}, {}, [], set(), [], [0]
    def visit(v):
        index[v] = low[v] = n[0]; n[0] += 1
        stack.append(v); on.add(v)
        for w in edges[v]:
            if w not in index:
                visit(w); low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            g = []
            while True:
                w = stack.pop(); on.discard(w); g.append(w)
                if w == v: break
            if len(g) > 1:
                groups.append(sorted(g))
    sys.setrecursionlimit(10000)
    for v in list(edges):
        if v not in index:
            visit(v)
    faults += ['a circle of files: ' + ' <-> '.join(g) for g in groups]
    for f in faults:
        print(f)
    return 1 if faults else 0

if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else '.'))
