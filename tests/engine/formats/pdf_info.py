#!/usr/bin/env python3
"""Prints the document information of a PDF as qpdf reads it: one JSON object of its entries
(keys without their slash and sorted, text strings decoded) on one line.

pdf_info.py FILE.pdf
"""
import json
import subprocess
import sys

doc = json.loads(subprocess.run(["qpdf", "--json=2", sys.argv[1]], check=True, capture_output=True).stdout)
objects = doc["qpdf"][1]
info = objects["obj:" + objects["trailer"]["value"]["/Info"]]["value"]
print(json.dumps({key[1:]: value[2:] if value.startswith("u:") else value for key, value in info.items()},
                 sort_keys=True))
