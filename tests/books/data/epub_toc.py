#!/usr/bin/env python3
"""Writes EpubCorpusToc.txt: the table of contents of every EPUB book of the corpus as Python's own
ZIP and XML readers see it, for EpubCorpusTest. The NCX the spine's "toc" attribute names is read
(navPoints with a label and a content src; a point without them is left out with its children);
without one, the <nav epub:type="toc"> of the navigation document (li entries titled by their
first a or span). Lines: "== book", then one "level<TAB>title" per entry.

    python3 tests/books/data/epub_toc.py ../shared/corpus > tests/books/data/EpubCorpusToc.txt
"""
import glob
import os
import posixpath
import re
import sys
import xml.etree.ElementTree as ET
import zipfile

OPF = '{http://www.idpf.org/2007/opf}'
NCX = '{http://www.daisy.org/z3986/2005/ncx/}'
XHTML = '{http://www.w3.org/1999/xhtml}'
OPS = '{http://www.idpf.org/2007/ops}'


def names(archive):
    # EPUB names are UTF-8 even where the archiver did not set the flag.
    result = {}
    for info in archive.infolist():
        name = info.filename
        if not info.flag_bits & 0x800:
            name = name.encode('cp437').decode('utf-8', 'replace')
        result[name] = info
    return result


def title(text):
    return re.sub(r'\s+', ' ', text or '').strip()


def ncx_entries(point_parent, level, out):
    for point in point_parent.findall(NCX + 'navPoint'):
        label = point.find(NCX + 'navLabel/' + NCX + 'text')
        content = point.find(NCX + 'content')
        text = title(''.join(label.itertext())) if label is not None else ''
        if not text or content is None or not content.get('src'):
            continue
        out.append((level, text))
        ncx_entries(point, level + 1, out)


def nav_entries(ol, level, out):
    for li in ol.findall(XHTML + 'li'):
        head = None
        for child in li:
            if child.tag in (XHTML + 'a', XHTML + 'span'):
                head = child
                break
        text = title(''.join(head.itertext())) if head is not None else ''
        if not text:
            continue
        out.append((level, text))
        sub = li.find(XHTML + 'ol')
        if sub is not None:
            nav_entries(sub, level + 1, out)


def toc(path):
    archive = zipfile.ZipFile(path)
    files = names(archive)
    read = lambda name: archive.read(files[name])
    container = ET.fromstring(read('META-INF/container.xml'))
    rootfile = container.find('.//{urn:oasis:names:tc:opendocument:xmlns:container}rootfile')
    opf_path = rootfile.get('full-path')
    folder = posixpath.dirname(opf_path)
    opf = ET.fromstring(read(opf_path))
    items = {i.get('id'): i for i in opf.iter(OPF + 'item')}
    spine = opf.find(OPF + 'spine')
    out = []
    toc_id = spine.get('toc') if spine is not None else None
    if toc_id and toc_id in items:
        ncx = ET.fromstring(read(posixpath.join(folder, items[toc_id].get('href'))))
        ncx_entries(ncx.find(NCX + 'navMap'), 1, out)
        if out:
            return out
    for item in items.values():
        if 'nav' in (item.get('properties') or '').split():
            nav = ET.fromstring(read(posixpath.join(folder, item.get('href'))))
            for element in nav.iter(XHTML + 'nav'):
                if 'toc' in (element.get(OPS + 'type') or '').split():
                    ol = element.find(XHTML + 'ol')
                    if ol is not None:
                        nav_entries(ol, 1, out)
                    break
    return out


def main():
    corpus = sys.argv[1]
    for path in sorted(glob.glob(os.path.join(corpus, 'epub', '*.epub'))):
        print('== ' + os.path.basename(path))
        try:
            entries = toc(path)
        except Exception as error:  # malformed books: no table the reader could use
            print('# unreadable: %s' % error.__class__.__name__)
            continue
        for level, text in entries:
            print('%d\t%s' % (level, text))


main()
