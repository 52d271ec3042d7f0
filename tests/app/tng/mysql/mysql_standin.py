#!/usr/bin/env python3
"""A stand-in MySQL server on 127.0.0.1 for the login tests.

    mysql_standin.py <state-folder> [--no-tls] [--certificate self-signed|expired|authority]
                     [--native-account] [--native-greeting]

It speaks the handshake and nothing more: a greeting that names caching_sha2_password (and
offers TLS unless --no-tls), TLS on the client's request, then, whatever method the client
starts with, a switch to caching_sha2_password and a demand for full authentication, which a
client answers with the password itself. Every byte a client sends (after decryption) is
appended to <state>/received.log, the evidence of what reached the server; <state>/packets.log
gets a line for each packet a client sent: "tls-request", "login" (the handshake response, with
the user name and the answer to the challenge), "auth" (any further authentication data) or
"command". A client that gets this far is let in and its statements are answered with OK. With
--native-account a client that logs in with mysql_native_password is let in at once, as for an
account that uses that method. With --native-greeting the greeting names mysql_native_password,
and a client's answer to it is let in at once.

The folder gets: port (written last), cert.pem (the server's certificate), authority.pem (the
authority that signed it, for --certificate authority).
"""
import datetime
import os
import socket
import ssl
import struct
import sys
import threading

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import NameOID
import ipaddress

CLIENT_LONG_PASSWORD = 1
CLIENT_CONNECT_WITH_DB = 8
CLIENT_PROTOCOL_41 = 0x200
CLIENT_SSL = 0x800
CLIENT_TRANSACTIONS = 0x2000
CLIENT_SECURE_CONNECTION = 0x8000
CLIENT_PLUGIN_AUTH = 0x80000

SCRAMBLE = b"abcdefghijklmnopqrst"
PLUGIN = b"caching_sha2_password"


def name(text):
    return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, text)])


def certificate(subject, issuer, key, signer, not_before, not_after, authority):
    builder = (x509.CertificateBuilder().subject_name(name(subject)).issuer_name(name(issuer))
               .public_key(key.public_key()).serial_number(x509.random_serial_number())
               .not_valid_before(not_before).not_valid_after(not_after))
    if authority:
        builder = builder.add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
    else:
        builder = builder.add_extension(
            x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), critical=False)
    return builder.sign(signer, hashes.SHA256())


def pem(obj):
    return obj.public_bytes(serialization.Encoding.PEM)


def make_certificates(state, kind):
    now = datetime.datetime.utcnow()
    key = ec.generate_private_key(ec.SECP256R1())
    if kind == "authority":
        ca_key = ec.generate_private_key(ec.SECP256R1())
        ca = certificate("Stand-in Authority", "Stand-in Authority", ca_key, ca_key, now - datetime.timedelta(days=1),
                         now + datetime.timedelta(days=30), True)
        cert = certificate("127.0.0.1", "Stand-in Authority", key, ca_key, now - datetime.timedelta(days=1),
                           now + datetime.timedelta(days=30), False)
        with open(os.path.join(state, "authority.pem"), "wb") as f:
            f.write(pem(ca))
    elif kind == "expired":
        cert = certificate("standin.example", "standin.example", key, key, datetime.datetime(2024, 3, 1, 12, 0),
                           datetime.datetime(2025, 3, 1, 12, 0), False)
    else:
        cert = certificate("standin.example", "standin.example", key, key, now - datetime.timedelta(days=1),
                           now + datetime.timedelta(days=30), False)
    with open(os.path.join(state, "cert.pem"), "wb") as f:
        f.write(pem(cert))
    with open(os.path.join(state, "key.pem"), "wb") as f:
        f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                  serialization.NoEncryption()))


class Connection:
    def __init__(self, sock, state, tls_context, log_lock, native_account, plugin):
        self.native_account = native_account
        self.plugin = plugin
        self.sock = sock
        self.state = state
        self.tls_context = tls_context
        self.log_lock = log_lock
        self.seq = 0

    def log(self, data):
        with self.log_lock:
            with open(os.path.join(self.state, "received.log"), "ab") as f:
                f.write(data)

    def read_exactly(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise EOFError
            data += chunk
        return data

    def read_packet(self, kind):
        header = self.read_exactly(4)
        length = header[0] | header[1] << 8 | header[2] << 16
        self.seq = (header[3] + 1) & 0xFF
        payload = self.read_exactly(length)
        if kind == "login" and len(payload) == 32 and struct.unpack("<I", payload[:4])[0] & CLIENT_SSL:
            kind = "tls-request"
        self.log(payload)
        with self.log_lock:
            with open(os.path.join(self.state, "packets.log"), "a") as f:
                f.write(kind + "\n")
        return payload

    def send(self, payload):
        self.sock.sendall(struct.pack("<I", len(payload))[:3] + bytes([self.seq]) + payload)
        self.seq = (self.seq + 1) & 0xFF

    def greeting(self):
        caps = (CLIENT_LONG_PASSWORD | CLIENT_CONNECT_WITH_DB | CLIENT_PROTOCOL_41 | CLIENT_TRANSACTIONS
                | CLIENT_SECURE_CONNECTION | CLIENT_PLUGIN_AUTH | (CLIENT_SSL if self.tls_context else 0))
        return (b"\x0a" + b"8.0.36-standin\x00" + struct.pack("<I", 7) + SCRAMBLE[:8] + b"\x00" +
                struct.pack("<H", caps & 0xFFFF) + b"\x2d" + struct.pack("<H", 2) + struct.pack("<H", caps >> 16) +
                bytes([21]) + b"\x00" * 10 + SCRAMBLE[8:] + b"\x00" + self.plugin + b"\x00")

    def serve(self):
        self.send(self.greeting())
        login = self.read_packet("login")
        if len(login) == 32 and struct.unpack("<I", login[:4])[0] & CLIENT_SSL and self.tls_context:
            self.sock = self.tls_context.wrap_socket(self.sock, server_side=True)
            login = self.read_packet("login")
        if self.plugin != PLUGIN and login.endswith(self.plugin + b"\x00"):
            pass  # the answer to the greeting's own method: let in
        elif self.native_account and login.endswith(b"mysql_native_password\x00"):
            # The client names another method than the greeting: the server asks again, with a
            # challenge for that method, and takes its hash.
            self.send(b"\xfe" + b"mysql_native_password\x00" + SCRAMBLE + b"\x00")
            self.read_packet("auth")
        else:
            # Whatever the client began with: the method that needs the password itself.
            self.send(b"\xfe" + PLUGIN + b"\x00" + SCRAMBLE + b"\x00")
            self.read_packet("auth")  # the hash of the fast path
            self.send(b"\x01\x04")  # full authentication
            self.read_packet("auth")  # the password, or a request for the server's key
        self.send(b"\x00\x00\x00\x02\x00\x00\x00")
        while True:
            self.seq = 0
            command = self.read_packet("command")
            if command[:1] == b"\x01":
                return
            self.seq = 1
            self.send(b"\x00\x00\x00\x02\x00\x00\x00")


def main():
    state = sys.argv[1]
    tls = "--no-tls" not in sys.argv
    kind = "self-signed"
    if "--certificate" in sys.argv:
        kind = sys.argv[sys.argv.index("--certificate") + 1]
    os.makedirs(state, exist_ok=True)
    tls_context = None
    if tls:
        make_certificates(state, kind)
        tls_context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls_context.load_cert_chain(os.path.join(state, "cert.pem"), os.path.join(state, "key.pem"))
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    with open(os.path.join(state, "port.tmp"), "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(os.path.join(state, "port.tmp"), os.path.join(state, "port"))
    log_lock = threading.Lock()

    def handle(sock):
        sock.settimeout(10)
        try:
            plugin = b"mysql_native_password" if "--native-greeting" in sys.argv else PLUGIN
            Connection(sock, state, tls_context, log_lock, "--native-account" in sys.argv, plugin).serve()
        except (EOFError, OSError, ssl.SSLError):
            pass
        finally:
            sock.close()

    while True:
        sock, _ = listener.accept()
        threading.Thread(target=handle, args=(sock,), daemon=True).start()


if __name__ == "__main__":
    main()
