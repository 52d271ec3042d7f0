#!/usr/bin/env python3
"""A private FTP server for the tests on 127.0.0.1 at a free port.

ftp_server.py <state-folder>: serves <state>/home for the user "zelvora" (password
"zelvora-ftp"), writes the port to <state>/port once it listens, runs until killed.
"""
import logging
import os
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
handler = FTPHandler
handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), handler)
port = server.socket.getsockname()[1]
tmp = os.path.join(state, "port.tmp")
with open(tmp, "w") as f:
    f.write(f"{port}\n")
os.replace(tmp, os.path.join(state, "port"))
server.serve_forever()
