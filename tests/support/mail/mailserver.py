"""A local SMTP server for the mail tests and the demo: implicit TLS from the first byte, AUTH
LOGIN (and PLAIN) with one known user, recipients it can be told to refuse, and a record of every
message it accepts.

Started by MailServer (mailserver.cpp) and by scripts/demo with Debian's /usr/bin/python3, which
has aiosmtpd. It
prints "PORT <number>" once it listens on 127.0.0.1, and ends when its standard input closes,
so a test that dies takes the server with it.

Each accepted message N leaves two files in the record folder: message-N.eml with the bytes the
client sent after DATA, and message-N.json with the envelope, the login and the message as a
mail client reads it (headers decoded, parts with their decoded content). The .json file is
written last, and both are renamed into place, so a reader never sees half a record.
"""

import argparse
import asyncio
import base64
import email
import email.policy
import json
import logging
import os
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def write_atomically(path, data):
    temporary = path + ".part"
    with open(temporary, "wb") as stream:
        stream.write(data)
    os.replace(temporary, path)


def part_summary(part):
    payload = part.get_payload(decode=True) or b""
    summary = {
        "content_type": part.get_content_type(),
        "charset": part.get_content_charset(),
        "filename": part.get_filename(),
        "transfer_encoding": part.get("Content-Transfer-Encoding"),
    }
    if part.get_content_maintype() == "text":
        summary["text"] = payload.decode(part.get_content_charset() or "ascii", "replace")
    else:
        summary["data"] = base64.b64encode(payload).decode("ascii")
    return summary


def message_summary(raw):
    message = email.message_from_bytes(raw, policy=email.policy.default)
    date = message["Date"]
    return {
        "headers": [[name, str(value)] for name, value in message.items()],
        "date": date.datetime.isoformat() if date is not None and date.datetime else None,
        "parts": [part_summary(part) for part in message.walk() if not part.is_multipart()],
    }


class Recorder:
    def __init__(self, folder, refused):
        self.folder = folder
        self.refused = {address.lower() for address in refused}
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refused:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "message-%04d" % self.count)
        raw = envelope.original_content
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "mechanism": session.auth_data[0] if session.authenticated else None,
            "login": session.auth_data[1] if session.authenticated else None,
        }
        record.update(message_summary(raw))
        write_atomically(base + ".eml", raw)
        write_atomically(base + ".json", json.dumps(record, indent=1).encode("utf-8"))
        return "250 OK"


def make_authenticator(user, password):
    def authenticate(server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        login = auth_data.login.decode("utf-8", "replace")
        given = auth_data.password.decode("utf-8", "replace")
        if login == user and given == password:
            return AuthResult(success=True, auth_data=(mechanism, login))
        return AuthResult(success=False, handled=False)

    return authenticate


async def serve(arguments):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(arguments.cert, arguments.key)
    recorder = Recorder(arguments.folder, arguments.refuse)
    authenticator = make_authenticator(arguments.user, arguments.password)
    loop = asyncio.get_running_loop()

    def protocol():
        return SMTP(
            recorder,
            hostname="localhost",
            authenticator=authenticator,
            auth_required=not arguments.open,
            # The server speaks TLS from the first byte, which aiosmtpd does not see as TLS.
            auth_require_tls=False,
            auth_exclude_mechanism=["LOGIN"] if arguments.no_login else None,
        )

    server = await loop.create_server(protocol, host="127.0.0.1", port=0, ssl=context)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)

    stdin_closed = asyncio.Event()
    stdin = sys.stdin.fileno()

    def on_input():
        if not os.read(stdin, 4096):
            loop.remove_reader(stdin)
            stdin_closed.set()

    loop.add_reader(stdin, on_input)
    await stdin_closed.wait()
    server.close()
    await server.wait_closed()


def main():
    # aiosmtpd warns about AUTH without STARTTLS; this server speaks TLS from the first byte.
    warnings.filterwarnings("ignore", message="Requiring AUTH while not requiring TLS")
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--no-login", action="store_true", help="offer PLAIN only")
    parser.add_argument("--open", action="store_true", help="accept mail without a login")
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()
