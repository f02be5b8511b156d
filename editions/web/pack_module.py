"""The page as the browser gets it: the page Emscripten links, with its module's bytes taken out
of the loader's data: address and put, compressed (raw deflate) and in base64, where page.js
reads them. Compressed, the page is smaller and the browser has less text to read; page.js
inflates the bytes as they are compiled.

    python3 pack_module.py LINKED_PAGE PAGE
"""

import base64
import re
import sys
import zlib

# Where page.js reads the module's bytes: the packer writes them in place of this word.
MODULE_WORD = "ORVELIND_MODULE_BYTES"
DATA_ADDRESS = re.compile(r'"data:application/octet-stream;base64,([A-Za-z0-9+/=]+)"')


def main(linked_path, page_path):
    with open(linked_path, encoding="utf-8") as linked:
        page = linked.read()
    addresses = DATA_ADDRESS.findall(page)
    if len(addresses) != 1 or page.count(MODULE_WORD) != 1:
        sys.exit(f"{linked_path}: expected one embedded module and one {MODULE_WORD}, found "
                 f"{len(addresses)} and {page.count(MODULE_WORD)}")
    module = base64.b64decode(addresses[0])
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    packed = base64.b64encode(deflate.compress(module) + deflate.flush()).decode("ascii")
    # The loader keeps an empty address: page.js instantiates the module, so nothing reads it.
    page = DATA_ADDRESS.sub('""', page).replace(MODULE_WORD, packed)
    with open(page_path, "w", encoding="utf-8") as out:
        out.write(page)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    main(sys.argv[1], sys.argv[2])
