"""A local OAuth 2.0 token endpoint for the mail tests: HTTPS with the test certificate, the
client-credentials and refresh-token grants for one known client, tokens that the test mail
server (mailserver.py --token-key) accepts, and answers it can be told to spoil or to delay.

Started by TokenEndpoint (tokenendpoint.cpp) with Debian's /usr/bin/python3. It prints
"PORT <number>" once it listens on 127.0.0.1 and ends when its standard input closes.

Every request N leaves request-N.json in the record folder: the path and the form fields exactly
as decoded from the body, so that a test can count the calls and see what was sent.

Tokens are "tok.<serial>.<expiry>.<hmac>", signed with the key shared with the mail server, so
the two processes agree on which tokens are good without talking to each other. The first
--expired tokens carry an expiry in the past: the mail server refuses them while this endpoint
still says they last for --expires-in seconds, as a token revoked early would behave.
"""

import argparse
import hashlib
import hmac
import http.server
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse


class Endpoint:
    def __init__(self, arguments):
        self.arguments = arguments
        self.requests = 0
        self.tokens = 0
        self.refresh_tokens = {arguments.refresh} if arguments.refresh else set()
        self.lock = threading.Lock()

    def record(self, path, fields):
        """Keeps the request; returns its number, 1 for the first."""
        with self.lock:
            self.requests += 1
            number = self.requests
        name = os.path.join(self.arguments.folder, "request-%04d.json" % number)
        with open(name + ".part", "w", encoding="utf-8") as stream:
            json.dump({"path": path, "fields": fields}, stream)
        os.replace(name + ".part", name)
        return number

    def new_token(self):
        with self.lock:
            self.tokens += 1
            serial = self.tokens
        expired = serial <= self.arguments.expired
        expiry = int(time.time()) + (-60 if expired else 3600)
        signed = "tok.%d.%d" % (serial, expiry)
        signature = hmac.new(self.arguments.key.encode("utf-8"), signed.encode("ascii"), hashlib.sha256)
        return signed + "." + signature.hexdigest()

    def answer(self, number, fields):
        """The status and the body for request `number`'s form fields."""
        spoiled = self.arguments.answer if number <= self.arguments.spoiled or not self.arguments.spoiled else ""
        refusals = {"temporarily-unavailable": (400, "temporarily_unavailable", "The service is temporarily unavailable."),
                    "server-error-json": (500, "server_error", "Internal error."),
                    "unauthorized-client": (400, "unauthorized_client", "The client may not use this grant."),
                    "broken-description": (400, "invalid_request", "Bad request.\r\nFinalizo\nEmpezo")}
        if spoiled in refusals:
            status, code, description = refusals[spoiled]
            return status, self.error(code, description)
        if spoiled == "not-json":
            return 200, b"<html><body>Service Unavailable</body></html>"
        if spoiled == "server-error":
            return 503, b"<html><body>Service Unavailable</body></html>"
        if fields.get("client_id") != [self.arguments.client] or \
                fields.get("client_secret") != [self.arguments.secret]:
            return 401, self.error("invalid_client", "Invalid client secret provided.")
        grant = fields.get("grant_type", [""])[0]
        if grant == "client_credentials":
            if fields.get("scope") != [self.arguments.scope]:
                return 400, self.error("invalid_scope", "The scope is not valid for this client.")
        elif grant == "refresh_token":
            if len(fields.get("refresh_token", [])) != 1 or fields["refresh_token"][0] not in self.refresh_tokens:
                return 400, self.error("invalid_grant", "Token has been expired or revoked.")
        else:
            return 400, self.error("unsupported_grant_type", grant)
        body = {"access_token": self.new_token(), "token_type": "Bearer"}
        if self.arguments.expires_in_json != "absent":
            body["expires_in"] = json.loads(self.arguments.expires_in_json or str(self.arguments.expires_in))
        if grant == "refresh_token" and self.arguments.rotate:
            rotated = "refresh-%d" % self.tokens
            self.refresh_tokens.add(rotated)
            body["refresh_token"] = rotated
        if spoiled == "no-token":
            del body["access_token"]
        elif spoiled == "bad-expiry":
            body["expires_in"] = "soon"
        elif spoiled == "bad-token":
            body["access_token"] = "tok\x01user=other"
        return 200, json.dumps(body).encode("utf-8")

    @staticmethod
    def error(code, description):
        return json.dumps({"error": code, "error_description": description}).encode("utf-8")


def make_handler(endpoint):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length).decode("utf-8", "replace")
            # Strict: a value that is not form-encoded would split into more fields than sent.
            fields = urllib.parse.parse_qs(body, keep_blank_values=True, strict_parsing=bool(body))
            if self.headers.get_content_type() != "application/x-www-form-urlencoded":
                fields = {}
            number = endpoint.record(self.path, fields)
            time.sleep(endpoint.arguments.delay)
            status, answer = endpoint.answer(number, fields)
            try:
                self.send_response(status)
                self.send_header("Content-Type", "application/json" if answer.startswith(b"{") else "text/html")
                self.send_header("Content-Length", str(len(answer)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(answer)
            except (ConnectionError, ssl.SSLError):
                pass  # a client that gave up waiting

        def log_message(self, format, *args):
            pass

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key-file", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--key", required=True, help="the key tokens are signed with")
    parser.add_argument("--client", required=True)
    parser.add_argument("--secret", required=True)
    parser.add_argument("--scope", default="")
    parser.add_argument("--refresh", default="", help="the refresh token the client holds")
    parser.add_argument("--rotate", action="store_true", help="issue a new refresh token with each grant")
    parser.add_argument("--expires-in", type=int, default=3600)
    parser.add_argument("--expires-in-json", default="",
                        help="expires_in as this JSON text instead (absent: left out)")
    parser.add_argument("--expired", type=int, default=0, help="so many first tokens are born expired")
    parser.add_argument("--answer", default="", choices=["", "not-json", "server-error", "no-token", "bad-expiry",
                                                           "bad-token", "temporarily-unavailable", "server-error-json",
                                                           "unauthorized-client", "broken-description"])
    parser.add_argument("--spoiled", type=int, default=0, help="only so many first answers are spoiled (0: all)")
    parser.add_argument("--delay", type=float, default=0, help="seconds to wait before each answer")
    arguments = parser.parse_args()

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(arguments.cert, arguments.key_file)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler(Endpoint(arguments)))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    while sys.stdin.buffer.read(4096):
        pass
    server.shutdown()


if __name__ == "__main__":
    main()
