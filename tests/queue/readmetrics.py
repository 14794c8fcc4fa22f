#!/usr/bin/python3
"""Reads a metrics file with the Prometheus client's own parser, as a scraper would, and prints
each family ("family NAME TYPE") and each sample ("NAME{LABEL=VALUE,...} VALUE", labels sorted
and left out when there are none, whole numbers without a fraction) on a line of its own. A file
that does not parse ends the program with the parser's complaint and status 1."""

import sys

from prometheus_client.parser import text_string_to_metric_families


def number(value):
    return str(int(value)) if value.is_integer() else repr(value)


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        text = file.read()
    try:
        for family in text_string_to_metric_families(text):
            print("family %s %s" % (family.name, family.type))
            for sample in family.samples:
                labels = ",".join("%s=%s" % item for item in sorted(sample.labels.items()))
                print("%s%s %s" % (sample.name, "{%s}" % labels if labels else "", number(sample.value)))
    except ValueError as error:
        print(error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
