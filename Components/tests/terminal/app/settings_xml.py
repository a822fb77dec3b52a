#!/usr/bin/env python3
"""Settings files for the settings tests, made and read with Python's own XML library.

  settings_xml.py old PATH LOGIN_PASSWORD PROXY_PASSWORD GO_PASSWORD CONNECTOR_PASSWORD
      writes a file in the layout of older programs: the first server's Connection, Proxy and Security
      directly under the root, one address as single Addr and Port, the login password as Base64 of its
      inverted bytes, the other passwords in clear.
  settings_xml.py dump PATH
      prints every element as its path and its attributes, one line each, in UTF-8.

Texts given on the command line are UTF-8; the files are windows-1251, as the terminal writes them.
"""

import base64
import sys
import xml.etree.ElementTree as ET


def inverted_base64(text):
    return base64.b64encode(bytes(~b & 0xFF for b in text.encode("cp1251"))).decode("ascii")


def write_old(path, login_password, proxy_password, go_password, connector_password):
    root = ET.Element("QvAdmin", program_version="1.2.3.4")
    connectors = ET.SubElement(root, "Connectors", default="QV")
    ET.SubElement(connectors, "Brevant", login="трейдер", password=connector_password,
                  password_f=connector_password)
    ET.SubElement(root, "General", Language="0", logsdays="9")
    connection = ET.SubElement(root, "Connection", Active="1", AutoConnection="1", Period="25", Journal="1")
    ET.SubElement(connection, "Host", Addr="old.example.net", Port="3900", User="Иванов", SavePasswd="1",
                  Passwd=inverted_base64(login_password))
    ET.SubElement(root, "Proxy", Type="2", Addr="proxy.local", Port="1080", Auth="1", User="прокси",
                  Passwd=proxy_password)
    ET.SubElement(root, "Security", Type="1", Base="/keys/k.key", Private="user", Public="server")
    ET.SubElement(root, "GOLibrary", login="go", password=go_password, using="1")
    ET.ElementTree(root).write(path, encoding="windows-1251", xml_declaration=True)


def dump(path):
    def walk(element, prefix):
        where = prefix + "/" + element.tag
        attributes = " ".join(f"{name}={value}" for name, value in sorted(element.attrib.items()))
        print(f"{where} {attributes}".rstrip())
        for child in element:
            walk(child, where)

    walk(ET.parse(path).getroot(), "")


if __name__ == "__main__":
    sys.stdout.reconfigure(encoding="utf-8")
    if sys.argv[1] == "old":
        write_old(*sys.argv[2:7])
    elif sys.argv[1] == "dump":
        dump(sys.argv[2])
    else:
        sys.exit("unknown command " + sys.argv[1])
