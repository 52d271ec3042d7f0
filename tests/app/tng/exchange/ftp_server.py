#!/usr/bin/env python3
"""A private FTP server for the tests on 127.0.0.1 at a free port.

ftp_server.py <state-folder> [tls]: serves <state>/home for the user "zelvora" (password
"zelvora-ftp") and the user "keeper" (password "keeper-ftp", who may delete but not rename),
writes the port to <state>/port once it listens, runs until killed.

With "tls" the server offers explicit TLS (AUTH TLS) and requires it for the login: a
self-signed certificate for 127.0.0.1 is made in <state>/cert.pem.
"""
import logging
import os
import subprocess
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

state = sys.argv[1]
home = os.path.join(state, "home")
os.makedirs(home, exist_ok=True)
logging.basicConfig(filename=os.path.join(state, "server.log"), level=logging.INFO)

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

    handler = TLS_FTPHandler
    handler.dtp_handler = DataHandler
    handler.certfile = cert
    handler.keyfile = key
    handler.tls_control_required = True
    handler.tls_data_required = True
else:
    handler = FTPHandler
handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), handler)
port = server.socket.getsockname()[1]
tmp = os.path.join(state, "port.tmp")
with open(tmp, "w") as f:
    f.write(f"{port}\n")
os.replace(tmp, os.path.join(state, "port"))
server.serve_forever()
