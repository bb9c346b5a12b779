#!/usr/bin/env python3
"""A TCP relay that cuts every connection after a number of bytes from the server (a reset, as a
broken link or a middlebox gives), so that a download over it breaks every few tens of megabytes.

    relay.py LISTEN_HOST LISTEN_PORT TARGET_HOST TARGET_PORT CUT_EVERY_BYTES

Each connection is cut once CUT_EVERY_BYTES have gone to the client on it; a new connection gets
as many again. 0: nothing is cut (the relay only passes the bytes on). The socket toward the server reads little at a time (a small receive buffer), so
the server does not run far ahead of what the client receives."""

import asyncio
import socket
import struct
import sys


async def pipe(reader, writer, limit=None):
    sent = 0
    while True:
        data = await reader.read(64 * 1024)
        if not data:
            return False
        if limit is not None and sent + len(data) >= limit:
            writer.write(data[: limit - sent])
            return True
        sent += len(data)
        writer.write(data)
        await writer.drain()


def reset(writer):
    sock = writer.get_extra_info("socket")
    if sock is not None:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    writer.transport.abort()


async def handle(client_reader, client_writer, target, cut_every):
    try:
        sock = socket.create_connection(target)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 256 * 1024)
        server_reader, server_writer = await asyncio.open_connection(sock=sock)
    except OSError:
        reset(client_writer)
        return
    upstream = asyncio.ensure_future(pipe(client_reader, server_writer))
    downstream = asyncio.ensure_future(pipe(server_reader, client_writer, cut_every or None))
    done, pending = await asyncio.wait({upstream, downstream}, return_when=asyncio.FIRST_COMPLETED)
    for task in pending:
        task.cancel()
    cut = downstream in done and not downstream.cancelled() and downstream.exception() is None and downstream.result()
    if cut:
        reset(client_writer)
        reset(server_writer)
    else:
        client_writer.close()
        server_writer.close()


async def main():
    host, port, target_host, target_port, cut_every = sys.argv[1:6]
    target = (target_host, int(target_port))
    server = await asyncio.start_server(lambda r, w: handle(r, w, target, int(cut_every)), host, int(port))
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
