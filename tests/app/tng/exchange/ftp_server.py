#!/usr/bin/env python3
"""A private FTP server for the tests on 127.0.0.1 at a free port.

ftp_server.py <state-folder> [tls]: serves <state>/home for the user "zelvora" (password
"zelvora-ftp") and the user "keeper" (password "keeper-ftp", who may delete but not rename),
writes the port to <state>/port once it listens, runs until killed.

With "tls" the server offers explicit TLS (AUTH TLS) and requires it for the login: a
self-signed certificate for 127.0.0.1 is made in <state>/cert.pem. Beside it, on the ports in
<state>/port-<name>, the same server under other certificates:
  ca         a certificate for 127.0.0.1 issued by a test authority (<state>/authority/ca.pem,
             and the same as the folder <state>/authorities/ in OpenSSL's hashed layout);
  expired    a self-signed certificate for 127.0.0.1 that expired yesterday;
  otherdata  <state>/cert.pem on the control connection, another certificate on the data
             connections.
Without "tls" the server refuses AUTH TLS (it knows no such command).
Every command is logged to <state>/server.log (passwords masked).
"""
import datetime
import ipaddress
import logging
import os
import shutil
import subprocess
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

state = sys.argv[1]
home = os.path.join(state, "home")
os.makedirs(home, exist_ok=True)
logging.basicConfig(filename=os.path.join(state, "server.log"), level=logging.DEBUG)

authorizer = DummyAuthorizer()
authorizer.add_user("zelvora", "zelvora-ftp", home, perm="elradfmwMT")
authorizer.add_user("keeper", "keeper-ftp", home, perm="elradmwMT")
if len(sys.argv) > 2 and sys.argv[2] == "tls":
    from pyftpdlib.handlers import TLS_FTPHandler

    cert = os.path.join(state, "cert.pem")
    key = os.path.join(state, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    from pyftpdlib.handlers import TLS_DTPHandler

    class DataHandler(TLS_DTPHandler):
        # A client may start the TLS handshake of a data connection before it names the
        # transfer; the handshake is then read instead of the connection being dropped.
        def readable(self):
            return self._ssl_accepting or super().readable()

    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID
    from OpenSSL import SSL

    def make_certificate(name, cn, issuer=None, days=(-1, 2), authority=False):
        """Writes <state>/<name>.pem and <name>.key; returns (certificate, key)."""
        key = ec.generate_private_key(ec.SECP256R1())
        subject = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, cn)])
        now = datetime.datetime.now(datetime.timezone.utc)
        builder = (x509.CertificateBuilder()
                   .subject_name(subject)
                   .issuer_name(issuer[0].subject if issuer else subject)
                   .public_key(key.public_key())
                   .serial_number(x509.random_serial_number())
                   .not_valid_before(now + datetime.timedelta(days=days[0]))
                   .not_valid_after(now + datetime.timedelta(days=days[1])))
        if authority:
            builder = builder.add_extension(x509.BasicConstraints(ca=True, path_length=None), critical=True)
        else:
            builder = builder.add_extension(
                x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), critical=False)
        certificate = builder.sign(issuer[1] if issuer else key, hashes.SHA256())
        with open(os.path.join(state, name + ".pem"), "wb") as f:
            f.write(certificate.public_bytes(serialization.Encoding.PEM))
        with open(os.path.join(state, name + ".key"), "wb") as f:
            f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                      serialization.NoEncryption()))
        return certificate, key

    authority = make_certificate("authority", "Zelvora Test Authority", days=(-1, 30), authority=True)
    make_certificate("issued", "127.0.0.1", issuer=authority)
    make_certificate("expired", "127.0.0.1", days=(-10, -1))
    make_certificate("otherdata", "127.0.0.1")
    authorities = os.path.join(state, "authorities")
    os.makedirs(authorities, exist_ok=True)
    subject_hash = subprocess.run(["openssl", "x509", "-hash", "-noout", "-in", os.path.join(state, "authority.pem")],
                                  check=True, capture_output=True, text=True).stdout.strip()
    shutil.copy(os.path.join(state, "authority.pem"), os.path.join(authorities, subject_hash + ".0"))

    def tls_handler(certfile, keyfile, data_handler=DataHandler):
        class Handler(TLS_FTPHandler):
            pass
        Handler.dtp_handler = data_handler
        Handler.certfile = certfile
        Handler.keyfile = keyfile
        Handler.ssl_context = None
        Handler.tls_control_required = True
        Handler.tls_data_required = True
        Handler.authorizer = authorizer
        return Handler

    other_context = SSL.Context(SSL.SSLv23_METHOD)
    other_context.use_certificate_chain_file(os.path.join(state, "otherdata.pem"))
    other_context.use_privatekey_file(os.path.join(state, "otherdata.key"))

    class OtherDataHandler(DataHandler):
        # Data connections under another certificate than the control connection's.
        def secure_connection(self, ssl_context):
            super().secure_connection(other_context)

    further = {
        "ca": tls_handler(os.path.join(state, "issued.pem"), os.path.join(state, "issued.key")),
        "expired": tls_handler(os.path.join(state, "expired.pem"), os.path.join(state, "expired.key")),
        "otherdata": tls_handler(cert, key, OtherDataHandler),
    }
    handler = tls_handler(cert, key)
else:
    further = {}
    handler = FTPHandler
handler.authorizer = authorizer


def write_port(name, port):
    tmp = os.path.join(state, name + ".tmp")
    with open(tmp, "w") as f:
        f.write(f"{port}\n")
    os.replace(tmp, os.path.join(state, name))


for name, further_handler in further.items():
    further_server = FTPServer(("127.0.0.1", 0), further_handler)
    write_port("port-" + name, further_server.socket.getsockname()[1])
server = FTPServer(("127.0.0.1", 0), handler)
write_port("port", server.socket.getsockname()[1])
server.serve_forever()
