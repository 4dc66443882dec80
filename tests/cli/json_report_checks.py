# SPDX-License-Identifier: MIT
"""What the JSON report checks share: the schema's validator, exact texts, fixture files."""
import argparse
import json
import os

import jsonschema


def validator_from_arguments():
    """The --report command and a Draft 7 validator of the --schema file."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--report", required=True)
    parser.add_argument("--schema", required=True)
    options = parser.parse_args()
    with open(options.schema, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft7Validator.check_schema(schema)
    return options.report, jsonschema.Draft7Validator(schema)


def exact(obj, key):
    """A text's exact bytes: its "...Bytes" hex where the report gives one."""
    if key + "Bytes" in obj:
        return bytes.fromhex(obj[key + "Bytes"])
    return obj[key].encode("utf-8")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
