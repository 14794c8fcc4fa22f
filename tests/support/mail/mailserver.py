"""A local SMTP server for the mail tests and the demo: implicit TLS from the first byte (or
STARTTLS on a plain port, or no TLS at all), AUTH LOGIN and PLAIN with one known user (or only the
mechanisms it is told to offer, CRAM-MD5 among them) or XOAUTH2 with tokens of the test token
endpoint, recipients it can be told to refuse, replies it can be told to give to MAIL FROM and to
the end of the data, and a record of every message it accepts. In trickling mode it is no SMTP
server at all: it sends an endless greeting a few bytes at a time.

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
import hashlib
import hmac
import json
import logging
import os
import ssl
import sys
import time
import warnings

from aiosmtpd.smtp import MISSING, SMTP, AuthResult, LoginPassword, TLSSetupException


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


async def until_closed(server):
    while not server.transport.is_closing():
        await asyncio.sleep(0.05)


class Recorder:
    def __init__(self, folder, refused, mail_replies, data_replies):
        self.folder = folder
        self.refused = {address.lower() for address in refused}
        # Given to the first MAIL FROM commands, one each; "CLOSE" drops the connection instead.
        self.mail_replies = list(mail_replies)
        # Given at the end of the first messages' data, one each. "CLOSE" keeps the message and
        # drops the connection without a reply; "SILENT" keeps it and never replies; any other
        # reply refuses the message.
        self.data_replies = list(data_replies)
        self.count = 0

    # Offered only when asked for: refuses every login, as it has no password to check against.
    async def auth_CRAM__MD5(self, server, args):
        await server.challenge_auth(base64.b64encode(b"<1.1@localhost>").decode("ascii"))
        return AuthResult(success=False, handled=False)

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if self.mail_replies:
            reply = self.mail_replies.pop(0)
            if reply == "CLOSE":
                server.transport.close()
                return None
            return reply
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refused:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        reply = self.data_replies.pop(0) if self.data_replies else "250 OK"
        if reply not in ("CLOSE", "SILENT", "250 OK"):
            return reply
        self.record(session, envelope)
        if reply == "CLOSE":
            server.transport.close()
        if reply != "250 OK":
            await until_closed(server)
        return reply

    def record(self, session, envelope):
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


def token_is_valid(token, key):
    """Tokens of tokenendpoint.py: "tok.<serial>.<expiry>.<hmac>", signed with the shared key."""
    parts = token.split(".")
    if len(parts) != 4 or parts[0] != "tok":
        return False
    signed = ".".join(parts[:3]).encode("ascii", "replace")
    expected = hmac.new(key.encode("utf-8"), signed, hashlib.sha256).hexdigest()
    return hmac.compare_digest(parts[3], expected) and int(parts[2]) > time.time()


class OAuthRecorder(Recorder):
    """Recorder that also offers XOAUTH2, as Microsoft 365 and Gmail do."""

    def __init__(self, folder, refused, mail_replies, data_replies, user, key):
        super().__init__(folder, refused, mail_replies, data_replies)
        self.user = user
        self.key = key

    async def auth_XOAUTH2(self, server, args):
        if len(args) == 1:
            blob = await server.challenge_auth("")
            if blob is MISSING:
                return AuthResult(success=False)
        else:
            try:
                blob = base64.b64decode(args[1].encode(), validate=True)
            except ValueError:
                await server.push("501 5.5.2 Can't decode base64")
                return AuthResult(success=False, handled=True)
        # "user=<address>\x01auth=Bearer <token>\x01\x01"
        text = blob.decode("utf-8", "replace")
        fields = text.split("\x01")
        if len(fields) == 4 and fields[2:] == ["", ""] and fields[0] == "user=" + self.user \
                and fields[1].startswith("auth=Bearer ") and token_is_valid(fields[1][12:], self.key):
            return AuthResult(success=True, auth_data=("XOAUTH2", self.user))
        return AuthResult(success=False, handled=False)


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


async def trickle(reader, writer):
    """A greeting that never ends, a line every tenth of a second: always just fast enough."""
    try:
        while True:
            writer.write(b"220-localhost ESMTP still greeting\r\n")
            await writer.drain()
            await asyncio.sleep(0.1)
    except (ConnectionError, ssl.SSLError):
        pass
    finally:
        writer.close()


async def serve(arguments):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(arguments.cert, arguments.key)
    if arguments.token_key:
        recorder = OAuthRecorder(arguments.folder, arguments.refuse, arguments.mail_reply, arguments.data_reply,
                                 arguments.user, arguments.token_key)
    else:
        recorder = Recorder(arguments.folder, arguments.refuse, arguments.mail_reply, arguments.data_reply)
    authenticator = make_authenticator(arguments.user, arguments.password)
    loop = asyncio.get_running_loop()
    implicit_tls = arguments.tls == "implicit"

    excluded = ["CRAM-MD5"]
    if arguments.no_login:
        excluded.append("LOGIN")
    if arguments.token_key and arguments.oauth_only:
        excluded += ["LOGIN", "PLAIN"]
    if arguments.mechanisms:
        offered = arguments.mechanisms.split(",")
        excluded = [name for name in ("LOGIN", "PLAIN", "CRAM-MD5", "XOAUTH2") if name not in offered]

    def protocol():
        return SMTP(
            recorder,
            hostname="localhost",
            authenticator=authenticator,
            auth_required=not arguments.open,
            # Implicit TLS is not seen as TLS by aiosmtpd; with STARTTLS it must come first.
            auth_require_tls=arguments.tls == "starttls",
            tls_context=context if arguments.tls == "starttls" else None,
            require_starttls=arguments.tls == "starttls",
            auth_exclude_mechanism=excluded or None,
        )

    server_context = context if implicit_tls else None
    if arguments.trickle:
        server = await asyncio.start_server(trickle, host="127.0.0.1", port=0, ssl=server_context)
    else:
        server = await loop.create_server(protocol, host="127.0.0.1", port=0, ssl=server_context)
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
    warnings.filterwarnings("ignore", message="tls_context.verify_mode")
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    # A client that refuses the certificate ends the STARTTLS handshake: a test's intent.
    logging.getLogger("mail.log").addFilter(
        lambda record: not (record.exc_info and isinstance(record.exc_info[1], TLSSetupException)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--no-login", action="store_true", help="offer PLAIN only")
    parser.add_argument("--open", action="store_true", help="accept mail without a login")
    parser.add_argument("--tls", choices=["implicit", "starttls", "none"], default="implicit",
                        help="TLS from the first byte, STARTTLS on a plain port, or no TLS at all")
    parser.add_argument("--mail-reply", action="append", default=[],
                        help="the reply to the next MAIL FROM (CLOSE: drop the connection); repeatable")
    parser.add_argument("--data-reply", action="append", default=[],
                        help="the reply to the end of the next message's data (CLOSE: keep it and drop the "
                             "connection; SILENT: keep it and never reply); repeatable")
    parser.add_argument("--mechanisms", help="offer exactly these AUTH mechanisms, comma-separated")
    parser.add_argument("--token-key", help="offer XOAUTH2 for tokens signed with this key")
    parser.add_argument("--oauth-only", action="store_true", help="with --token-key: offer XOAUTH2 alone")
    parser.add_argument("--trickle", action="store_true", help="greet for ever, a line at a time")
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()
