#!/usr/bin/env python3
"""Desktop configuration files for the configuration record tests, read and written with Python's own
XML library.

  config_xml.py rewrite IN OUT
      parses IN and writes it again as OUT (windows-1251, with its declaration): what another tool
      makes of the terminal's file.
  config_xml.py dock PATH
      one line per "dockplacement" element: its "pctpos" text, and the float whose 32 bits its
      "floattop" integer carries, in Python's shortest form.
  config_xml.py attribute PATH XPATH NAME
      the attribute of the first element the path finds.
"""

import struct
import sys
import xml.etree.ElementTree as ET


def rewrite(source, target):
    ET.parse(source).write(target, encoding="windows-1251", xml_declaration=True)


def dock(path):
    for element in ET.parse(path).getroot().iter("dockplacement"):
        bits = int(element.get("floattop"))
        value = struct.unpack("<f", struct.pack("<i", bits))[0]
        print(element.get("pctpos"), repr(value))


def attribute(path, xpath, name):
    root = ET.parse(path).getroot()
    element = root if xpath == "." else root.find(xpath)
    print(element.get(name))


if __name__ == "__main__":
    sys.stdout.reconfigure(encoding="utf-8")
    command = sys.argv[1]
    if command == "rewrite":
        rewrite(sys.argv[2], sys.argv[3])
    elif command == "dock":
        dock(sys.argv[2])
    elif command == "attribute":
        attribute(*sys.argv[2:5])
    else:
        sys.exit("unknown command " + command)
