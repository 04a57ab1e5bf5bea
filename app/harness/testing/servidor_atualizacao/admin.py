#!/usr/bin/env python3
"""Administration command of the test update server of the self tests.

    python3 admin.py publicar-versao VERSAO INSTALADOR [NOTAS]

publishes VERSAO: the installer is copied into the data folder and the manifest that the
server signs and serves at /api/v1/versao is written beside it. The data folder comes from the
environment variable TALVORA_ATUALIZACAO_DADOS. Layout of the data folder:

    manifesto.json             the manifest, exactly the bytes the server signs
    instaladores/<arquivo>     the installers, served at /instaladores/<arquivo>

Files are replaced through a temporary file and a rename, so the server never reads half a
publication. Exit code 0 when published, 2 on a wrong call or input.
"""

import hashlib
import json
import os
import re
import shutil
import sys
import tempfile

DATA_VARIABLE = "TALVORA_ATUALIZACAO_DADOS"
DEFAULT_NOTES = "Versão publicada pelo servidor de teste do Talvora."


def fail(message):
    print("admin.py: " + message, file=sys.stderr)
    return 2


def replace_file(path, write):
    """Writes through a temporary file in the same folder, then renames it over path."""
    folder = os.path.dirname(path)
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".novo-")
    try:
        with os.fdopen(handle, "wb") as out:
            write(out)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def publish(data, version, installer, notes):
    if not re.fullmatch(r"[0-9]+(\.[0-9]+)*", version):
        return fail("versão inválida: %r (números separados por pontos)" % version)
    if not os.path.isfile(installer):
        return fail("instalador não encontrado: %s" % installer)
    digest = hashlib.sha256()
    with open(installer, "rb") as source:
        for block in iter(lambda: source.read(1 << 16), b""):
            digest.update(block)
    size = os.path.getsize(installer)
    if size < 1:
        return fail("instalador vazio: %s" % installer)
    suffix = os.path.splitext(installer)[1]
    name = "Talvora-%s-instalador%s" % (version, suffix)
    folder = os.path.join(data, "instaladores")
    os.makedirs(folder, exist_ok=True)
    with open(installer, "rb") as source:
        replace_file(os.path.join(folder, name), lambda out: shutil.copyfileobj(source, out))
    manifest = {
        "produto": "Talvora",
        "versao": version,
        "minima": "",
        "url": "/instaladores/" + name,
        "sha256": digest.hexdigest(),
        "notas": notes,
        "arquivo": name,
        "tamanho": size,
    }
    text = json.dumps(manifest, ensure_ascii=False, indent=1).encode("utf-8")
    replace_file(os.path.join(data, "manifesto.json"), lambda out: out.write(text))
    print("publicada a versão %s (%d bytes)" % (version, size))
    return 0


def main(arguments):
    data = os.environ.get(DATA_VARIABLE, "")
    if not data:
        return fail("a pasta de dados do servidor vem em " + DATA_VARIABLE)
    if len(arguments) in (3, 4) and arguments[0] == "publicar-versao":
        os.makedirs(data, exist_ok=True)
        notes = arguments[3] if len(arguments) == 4 else DEFAULT_NOTES
        return publish(data, arguments[1], arguments[2], notes)
    return fail("uso: admin.py publicar-versao VERSAO INSTALADOR [NOTAS]")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
