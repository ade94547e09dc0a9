#!/usr/bin/env python3
"""The layer check against a small tree that breaks each of its rules once, and against one that keeps them."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers.py")

TABLE = """\
outside json  sources-only nlohmann/json.hpp
outside curl  curl/
layer platform  uses
layer framework uses platform
layer boot      uses platform framework
library hrx_platform   platform/core platform/io
library hrx_http       platform/http outside curl
library hrx_framework  framework     outside json
library hrx_boot       boot          outside json
"""

GOOD_FILES = {
    "platform/core/values.h": "#include <vector>\n",
    "platform/io/files.h": '#include "platform/core/values.h"\n',
    "platform/http/request.cpp": '#include <curl/curl.h>\n#include "platform/core/values.h"\n',
    "framework/log/log.h": '#include "platform/io/files.h"\n',
    "framework/log/log.cpp": '#include "log.h"\n#include <nlohmann/json.hpp>\n',
    "boot/boot.cpp": '#include "framework/log/log.h"\n#include "platform/http/request.h"\n',
    "platform/http/request.h": "#pragma once\n",
}

# name|folder|link libraries|interface link libraries|sources, as CMake writes them; {src} is the tree's src folder.
GOOD_LINKS = """\
hrx_platform|{src}/platform|glm::glm|glm::glm|
hrx_http|{src}/platform/http|hrx_platform;PkgConfig::CURL|hrx_platform|request.cpp
hrx_framework|{src}/framework|hrx_platform;$<LINK_ONLY:nlohmann_json::nlohmann_json>|hrx_platform|log/log.cpp
hrx_boot|{src}/boot|hrx_framework;hrx_http|hrx_framework;hrx_http|boot.cpp;/generated/version.cpp
"""


# The architecture document's layer table for TABLE.
DOCUMENT = """\
## Layers

| layer | may use | what it is |
|---|---|---|
| `platform` | | p |
| `framework` | platform | f |
| `boot` | platform framework | b |
"""


def run(files, table=TABLE, links=None):
    """Runs the check on a tree of `files` (below src/; a path from "/" lies beside src/, and None leaves it out)."""
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "src")
        for path, text in {"layers.txt": table, "/docs/architecture.md": DOCUMENT, **files}.items():
            if text is None:
                continue
            # A path from "/" lies at the top of the tree, beside src/.
            full = os.path.join(root, path[1:]) if path.startswith("/") else os.path.join(src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        command = [sys.executable, CHECKER, "--root", root]
        if links is not None:
            with open(os.path.join(root, "links.txt"), "w", encoding="utf-8") as out:
                out.write(links.format(src=src))
            command += ["--links", os.path.join(root, "links.txt")]
        done = subprocess.run(command, capture_output=True, text=True, check=False)
        return done.returncode, done.stdout.splitlines()


class CheckLayersTest(unittest.TestCase):
    maxDiff = None

    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(run(GOOD_FILES, links=GOOD_LINKS), (0, []))

    def test_each_broken_rule_is_named_with_file_and_line(self):
        files = dict(GOOD_FILES)
        files["framework/log/log.cpp"] = textwrap.dedent("""\
            #include "log.h"
            #include "boot/boot.h"
            #include <curl/curl.h>
            #include <mystery/thing.h>
            #include "no/such.h"
            #  include HEADER_OF_THE_DAY
            """)
        files["framework/log/heavy.h"] = "#include <nlohmann/json.hpp>\n"
        files["boot/boot.h"] = "#pragma once\n"
        files["stray/lost.cpp"] = "int x;\n"
        table = TABLE + "library hrx_gone boot/gone\n"
        links = GOOD_LINKS + "hrx_stray|{src}/platform/stray|hrx_platform||\n"
        links = links.replace("hrx_framework|{src}/framework|hrx_platform;",
                              "hrx_framework|{src}/framework|hrx_platform;hrx_boot;")
        # The http library compiles a file of the framework's folder, and hands the boot library on to its users.
        links = links.replace("hrx_http|{src}/platform/http|hrx_platform;PkgConfig::CURL|hrx_platform|request.cpp",
                              "hrx_http|{src}/platform/http|hrx_platform;PkgConfig::CURL|hrx_platform;hrx_boot|"
                              "request.cpp;../../framework/log/log.cpp")
        code, lines = run(files, table, links)
        self.assertEqual(code, 1)
        self.assertEqual(lines, [
            "src/layers.txt:8: hrx_framework links hrx_boot, but layer framework may not use layer boot",
            "src/layers.txt:7: hrx_http links hrx_boot, but layer platform may not use layer boot",
            "src/framework/log/log.cpp: compiled into hrx_http, but it lies in the folder of hrx_framework",
            "src/platform/stray/CMakeLists.txt: hrx_stray is not in the layer table",
            "src/layers.txt:10: hrx_gone is not a target of the build",
            "src/layers.txt:10: the folder src/boot/gone of hrx_gone does not exist",
            "src/framework/log/heavy.h:1: <nlohmann/json.hpp> is heavy to compile and stays out of headers",
            'src/framework/log/log.cpp:2: layer framework may not use layer boot: "boot/boot.h" is of hrx_boot',
            "src/framework/log/log.cpp:3: hrx_framework may not include the outside library curl: <curl/curl.h>",
            "src/framework/log/log.cpp:4: <mystery/thing.h> is of an outside library that the layer table does not name",
            'src/framework/log/log.cpp:5: "no/such.h" is no header of src/',
            "src/framework/log/log.cpp:6: an include through a macro, which this check cannot follow",
            "src/stray/lost.cpp: belongs to no library of the layer table",
        ])

    def test_a_private_dependency_of_a_dependency_is_not_in_the_closure(self):
        files = dict(GOOD_FILES)
        files["boot/boot.cpp"] = '#include "platform/http/request.h"\n'
        # boot links only the framework, which links the http library privately.
        links = GOOD_LINKS.replace("hrx_boot|{src}/boot|hrx_framework;hrx_http|hrx_framework;hrx_http",
                                   "hrx_boot|{src}/boot|hrx_framework|hrx_framework")
        links = links.replace("hrx_framework|{src}/framework|hrx_platform;",
                              "hrx_framework|{src}/framework|hrx_platform;hrx_http;")
        self.assertEqual(run(files, links=links), (1, [
            'src/boot/boot.cpp:1: hrx_boot does not link hrx_http, whose header "platform/http/request.h" it includes',
        ]))
        # Linked publicly, it is.
        links = links.replace("hrx_framework|{src}/framework|hrx_platform;hrx_http;$<LINK_ONLY:nlohmann_json::nlohmann_json>|hrx_platform",
                              "hrx_framework|{src}/framework|hrx_platform;hrx_http|hrx_platform;hrx_http")
        self.assertEqual(run(files, links=links), (0, []))

    def test_a_table_line_it_cannot_read_and_an_unknown_layer_are_errors(self):
        table = TABLE.replace("layer boot      uses platform framework", "layer boot      uses platform network") + "lyer x\n"
        code, lines = run(GOOD_FILES, table)
        self.assertEqual(code, 1)
        self.assertIn("src/layers.txt:10: cannot read this line: lyer x", lines)
        self.assertIn("src/layers.txt:5: layer boot uses network, which is no layer", lines)

    def test_the_architecture_document_shows_the_same_layers(self):
        document = "## Layers\n\n| layer | may use | what |\n|---|---|---|\n| `platform` | | p |\n"
        files = {**GOOD_FILES, "/docs/architecture.md": document + "| `framework` | platform | f |\n| `boot` | platform | b |\n"}
        self.assertEqual(run(files), (1, ["docs/architecture.md:7: layer boot may use ['framework', 'platform'] in src/layers.txt"]))
        files["/docs/architecture.md"] = document + "| `boot` | platform framework | b |\n"
        self.assertEqual(run(files), (1, ["docs/architecture.md: its layer table lists ['platform', 'boot'], src/layers.txt "
                                          "['platform', 'framework', 'boot']"]))
        files["/docs/architecture.md"] = document + "| `framework` | platform | f |\n| `boot` | framework platform | b |\n"
        self.assertEqual(run(files), (0, []))
        files["/docs/architecture.md"] = None
        self.assertEqual(run(files), (1, ["docs/architecture.md: is missing; it shows the layer table of src/layers.txt"]))


if __name__ == "__main__":
    unittest.main()
